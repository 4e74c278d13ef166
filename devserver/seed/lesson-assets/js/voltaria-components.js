// Shared components of the platform's pages.
window.Voltaria = window.Voltaria || {};
window.Voltaria.components = {
  note: function (el) { el.classList.add('voltaria-note'); },
};

// Marks the page as set up and decorates the notes it holds.
document.addEventListener('DOMContentLoaded', function () {
  document.querySelectorAll('[data-voltaria="note"]').forEach(function (el) { window.Voltaria.components.note(el); });
  document.documentElement.setAttribute('data-voltaria', 'ready');
});

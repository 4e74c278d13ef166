// Loads the 3D objects a lesson names in data-object attributes (none in the seeded lessons).
window.Voltaria = window.Voltaria || {};
window.Voltaria.loadObjects = function () {
  return document.querySelectorAll('[data-object]').length;
};

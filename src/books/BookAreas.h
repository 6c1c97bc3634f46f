#pragma once
// One registration of every book area: launchers, condition dialogs and drill targets. The
// program calls it once at start; a new book area adds its own registration call here.
//
// A new book plugs in with:
//   1. an engine (a BookSource in its own folder, src/books/<area>/): the layout of each
//      page style, the ordered page keys, the rows of one page (texts from BookRowText);
//   2. a window derived from BookWindow: setTaskId, setWidthKey, setPrintKey, the commands it
//      adds beside the frame's (addCommand), its menu keywords and default drill;
//   3. a registration function of the area that sets its launchers (gl::setLauncher) and its
//      drill target (registerDrillTarget under the book's name), called from
//      RegisterBookAreas() below.
namespace gl::books {

void RegisterBookAreas();

} // namespace gl::books

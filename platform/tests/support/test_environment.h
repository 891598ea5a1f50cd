#pragma once

// What a test program needs of its surroundings. ctest hands every test
// program its environment; a program run by hand from a shell gets the same
// from the shared test main before its first test, so it finds the bundled
// server and the source tree, or skips where one is missing.

namespace ostrel::test {

// Sets each of these that is not set already (a value that is set wins):
//   OSTREL_SOURCE_DIR  the source tree the program was built from
//   OSTREL_BIN_DIR     the folder of the built programs: the program's own
//                      folder when the bundled server was built beside it,
//                      else the build's bin/
//   QT_QPA_PLATFORM    offscreen: no display is needed
//   SDL_AUDIODRIVER    dummy: no sound card is needed
void completeTestEnvironment();

}  // namespace ostrel::test

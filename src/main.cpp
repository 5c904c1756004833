/*
 * Selects UTF-8 character handling before the application runs, whose result becomes the exit
 * status.
 */
#include <clocale>

#include "lib/app.h"

int main() {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  return vorendale::run();
}

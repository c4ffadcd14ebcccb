// Placeholder until the whole program lands: the numeric core and the
// integrator exist; the dialogue does not yet.
#include <cstdio>

int main() {
  std::fputs("vortanex: the program is not assembled yet; run the tests instead.\n", stderr);
  return 1;
}

/* Preloaded into the sanitized test runs only: dlclose leaves every library mapped until the
 * process ends. A leak report made at exit can then name the library a block came from (a
 * library already unloaded has no name in it), and blocks that a library's own globals still
 * hold count as reachable. The GL driver is the library that needs it: it is unloaded when a
 * window closes, before the leak check runs. */
int dlclose(void* handle) {
  (void)handle;
  return 0;
}

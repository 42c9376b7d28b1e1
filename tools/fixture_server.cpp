// sniper_fixture_server [--port N] [--folder DIR] [--seconds S]
// Serves the HTTP test fixtures on 127.0.0.1 (see http_fixture_server.h);
// prints the port on its first line. Stops after S seconds (default 600) so
// that a forgotten server does not linger.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "http_fixture_server.h"

int main(int argc, char** argv) {
  int port = 0;
  double seconds = 600;
  std::string folder;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--port") port = std::atoi(argv[i + 1]);
    else if (a == "--folder") folder = argv[i + 1];
    else if (a == "--seconds") seconds = std::atof(argv[i + 1]);
  }
  fixtures::FixtureServer server(folder);
  if (!server.start(port)) {
    std::fprintf(stderr, "sniper_fixture_server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("%d\n", server.port());
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  server.stop();
  return 0;
}

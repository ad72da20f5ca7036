// For the window tests: closes a window politely, as a window manager's close button does
// (WM_DELETE_WINDOW), where no window manager runs to be asked.
//   close_window WINDOW_ID [SERVER_PID CLIENT_PID]
// With the two process ids, the window's program takes the message and answers it while the X
// server stands still, so that the server then finds all the program sent in answer at once,
// over each of its connections, as a busy server does.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: close_window WINDOW_ID [SERVER_PID CLIENT_PID]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "close_window: cannot open the display\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const pid_t server = argc == 4 ? static_cast<pid_t>(std::atoi(argv[2])) : 0;
  const pid_t client = argc == 4 ? static_cast<pid_t>(std::atoi(argv[3])) : 0;
  if (client) kill(client, SIGSTOP);
  XSendEvent(display, window, False, NoEventMask, &e);
  XSync(display, False);  // the message waits in the client's connection
  if (server) {
    kill(server, SIGSTOP);
    kill(client, SIGCONT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(server, SIGCONT);
  }
  XCloseDisplay(display);
  return 0;
}

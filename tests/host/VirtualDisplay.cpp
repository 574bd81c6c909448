#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
int ignoreError (Display*, XErrorEvent*) { return 0; }

// Starts Xvfb on the given display number; it reports the number through a pipe once it
// accepts connections. Returns the display name, empty when that server could not start
// (for instance because the number is taken).
juce::String startXvfb (int displayNumber, pid_t& server)
{
    int pipeEnds[2];

    if (pipe (pipeEnds) != 0)
        return {};

    server = fork();

    if (server == 0)
    {
        close (pipeEnds[0]);
        prctl (PR_SET_PDEATHSIG, SIGTERM); // also goes when the tests crash
        const int devNull = open ("/dev/null", O_WRONLY);
        dup2 (devNull, STDOUT_FILENO);
        dup2 (devNull, STDERR_FILENO);

        const auto display = ":" + std::to_string (displayNumber);
        const auto fd = std::to_string (pipeEnds[1]);
        execlp ("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "2560x1440x24",
                "-nolisten", "tcp", static_cast<char*> (nullptr));
        _exit (127);
    }

    close (pipeEnds[1]);
    std::string number;
    char c = 0;

    while (server > 0 && read (pipeEnds[0], &c, 1) == 1 && c != '\n')
        number += c;

    close (pipeEnds[0]);

    if (number.empty() && server > 0)
    {
        waitpid (server, nullptr, 0);
        server = -1;
    }

    return number.empty() ? juce::String() : ":" + juce::String (number);
}

// Keeps clear of the low display numbers: a test process without DISPLAY falls back to
// ":0", and must not attach to a server that belongs to another test process.
juce::String startXvfbOnFreeDisplay (pid_t& server)
{
    for (int displayNumber = 90; displayNumber < 190; ++displayNumber)
        if (auto name = startXvfb (displayNumber, server); name.isNotEmpty())
            return name;

    return {};
}
} // namespace

VirtualDisplay& VirtualDisplay::shared()
{
    static VirtualDisplay display;
    return display;
}

VirtualDisplay::VirtualDisplay()
{
    if (const char* existing = std::getenv ("DISPLAY"); existing != nullptr && *existing != 0)
        name = existing;
    else
        name = startXvfbOnFreeDisplay (server);

    if (name.isNotEmpty())
    {
        setenv ("DISPLAY", name.toRawUTF8(), 1);
        XSetErrorHandler (ignoreError);
    }
}

VirtualDisplay::~VirtualDisplay()
{
    if (server > 0)
    {
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
        unsetenv ("DISPLAY");
    }
}

bool VirtualDisplay::saveScreenshot (const juce::File& png, juce::Rectangle<int> area) const
{
    png.getParentDirectory().createDirectory();
    const auto command = "set -o pipefail; xwd -root -silent -display " + name + " | xwdtopnm 2>/dev/null"
                         + " | pamcut -left " + juce::String (area.getX()) + " -top " + juce::String (area.getY())
                         + " -width " + juce::String (area.getWidth()) + " -height " + juce::String (area.getHeight())
                         + " | pnmtopng > " + png.getFullPathName().quoted();
    return std::system (("bash -c " + command.quoted ('\'')).toRawUTF8()) == 0 && png.getSize() > 0;
}

// The program's entry point. Qt takes its standard options (the display, the platform plugin)
// from the command line; what remains may name a picture to open, as a file manager's
// "Open with" does: SeamCarving PICTURE.
#include <string>
#include <vector>

#include "app/Startup.h"
#include "app/Unit1.h"
#include "app/WindowLanguage.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    // The error boxes carry the window's name, not the program file's.
    application.SetTitle(ProgramTitle);
    // The window's texts in the user's language, installed before the window is made; they go
    // before the application does.
    application.Initialize();
    const TWindowLanguage language;
    // argv as Qt has left it, its own options taken out: bytes, as the file system names files.
    return StartProgram(application, Form1, [&argc, argv] {
        Form1->OpenCommandLine(std::vector<std::string>(argv, argv + argc));
    });
}

// The program's entry point. It takes no arguments of its own; Qt gets the command line for
// its standard options (the display, the platform plugin).
#include "app/Startup.h"
#include "app/Unit1.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    // The error boxes carry the window's name, not the program file's.
    application.SetTitle(ProgramTitle);
    return StartProgram(application, Form1);
}

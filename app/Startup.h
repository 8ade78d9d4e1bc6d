#pragma once
// The program's start-up and its outermost error handling: make the application ready, create
// the main window, serve events until it is closed. An error that escapes any of it is shown in
// an error box, and the program still ends normally, returning 0 on every path. It is written
// for any main form class so that tests can start it with a window that fails. beforeRun, when
// given, runs once the window exists and before events are served (the program opens the
// picture named on its command line there); an error from it is shown the same way.
#include <exception>
#include <functional>

#include "platform/Application.h"

template <class TMainForm>
int StartProgram(TApplication& application, TMainForm*& mainForm,
                 const std::function<void()>& beforeRun = {})
{
    try {
        application.Initialize();
        application.MainFormOnTaskBar = true;
        application.CreateForm(mainForm);
        if (beforeRun)
            beforeRun();
        application.Run();
    } catch (const std::exception& error) {
        application.ShowException(error);
    } catch (...) {
        application.ShowUnknownException();
    }
    return 0;
}

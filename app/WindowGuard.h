#pragma once
// How the window's units run what Qt calls: inside the application's guard, which shows the
// error box for whatever a handler throws, so that nothing escapes into the event loop.
#include <cassert>
#include <utility>

#include "platform/Application.h"

template <class THandler>
void Guarded(THandler&& handler)
{
    assert(Application && "the window's handlers run under the application object");
    Application->Guard(std::forward<THandler>(handler));
}

// SeamCarving_manual: writes the window's manual page at build time. The page's own prose comes
// from its template; the keys and mouse actions come from the table that makes F1's list, so the
// page cannot name a key that F1 does not, nor miss one that it does.
//   SeamCarving_manual TEMPLATE PAGE VERSION
#include <string>

#include "app/WindowKeys.h"
#include "tools/seamcarve/troffText.h"

namespace {

// Each key as a tagged paragraph, the keys in bold as they are typed.
std::string Keys()
{
    std::string page;
    for (const TWindowKey& key : WindowKeys()) {
        std::string action = key.pageAction ? key.pageAction : key.action;
        // F1's lines end without a full stop, as a list in a box may; prose needs it.
        if (!action.ends_with('.'))
            action += ".";
        page += ".TP\n.B " + Troff(key.keys) + "\n" + Line(Troff(action));
    }
    return page;
}

}  // namespace

int main(int argc, char** argv)
{
    return WriteManualPage(argc, argv, "SeamCarving_manual", {{"@KEYS@", Keys}});
}

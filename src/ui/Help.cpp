/*
 * Keeps one process-wide help hook. ShowHelp passes the topic to the hook, or logs a warning when
 * none is set.
 */
#include "ui/Help.h"

#include "platform/Log.h"

#include <utility>

namespace ui {
namespace {

HelpHook& hook() {
    static HelpHook h;
    return h;
}

}  // namespace

HelpHook SetHelpHook(HelpHook h) { return std::exchange(hook(), std::move(h)); }

void ShowHelp(int topic) {
    if (hook())
        hook()(topic);
    else
        qCWarning(lcPlatform) << "no help is installed; topic" << topic << "not shown";
}

}  // namespace ui

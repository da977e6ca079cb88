#pragma once

#include <functional>

namespace ui {

// Every help request of the program (help buttons, F1 in dialogs, the Help menu) passes
// through one hook, which the help feature installs. Topic 0 is the contents page.
using HelpHook = std::function<void(int topic)>;

// The topic of the workspace dialogs.
inline constexpr int kWorkspacesHelpTopic = 410;

// Returns the hook it replaces.
HelpHook SetHelpHook(HelpHook hook);
// Without a hook the request is logged.
void ShowHelp(int topic);

}  // namespace ui

#pragma once

class QObject;

namespace documents {
struct TFeatureContext;
}

namespace app {

// Every subsystem joins the program here, one line each; owner keeps them.
void RegisterFeatures(const documents::TFeatureContext& context, QObject* owner);

}  // namespace app

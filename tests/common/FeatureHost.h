#pragma once

#include "common/FakeMainWindow.h"
#include "documents/DocumentTabs.h"
#include "documents/FeatureContext.h"
#include "settings/Settings.h"
#include "ui/ActionRegistry.h"

#include <QAction>
#include <QLatin1String>

#include <gtest/gtest.h>

// What the window gives a feature: the action registry, the document list, a window that
// records what it was asked, the settings. A feature under test is built from context().
struct FeatureHost {
    FakeMainWindow window;
    settings::TSettings settings;
    ui::TActionRegistry registry;
    documents::TDocumentTabs tabs{&window, &settings};

    documents::TFeatureContext context() { return {registry, tabs, window, settings}; }

    // A registered action by its name, the latest registered first (a feature started again
    // registers its actions again); none when missing.
    QAction* registered(const char* name) const {
        const QList<QAction*>& all = registry.Actions();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if ((*it)->objectName() == QLatin1String(name)) return *it;
        return nullptr;
    }
    // The same; the test fails on a missing one.
    QAction* action(const char* name) const {
        QAction* found = registered(name);
        if (!found) ADD_FAILURE() << "no action " << name;
        return found;
    }
};

#pragma once
#include "editor/SchemeSettings.h"
#include <QDialog>
namespace editor {
class TCustomizeDialog : public QDialog {
public:
    explicit TCustomizeDialog(TCustomizeData data, QWidget* parent = nullptr) : QDialog(parent), d_(data) { setWindowTitle("Customize - " + data.SchemeName); }
    TCustomizeData Result() const { return d_; }
private:
    TCustomizeData d_;
};
}

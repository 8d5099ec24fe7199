#pragma once

#include "ZqDialog.h"

class QLabel;
class QPushButton;

// The preset key legend of the PTZ panel: sixteen numbered keys and left and
// right. Only its close button does anything.
class KeyboardWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit KeyboardWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

private:
    QLabel *m_pTitle = nullptr;
    QPushButton *m_pClose = nullptr;
    QList<QPushButton *> m_keys;
    QPushButton *m_pLeft = nullptr;
    QPushButton *m_pRight = nullptr;
};

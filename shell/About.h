#pragma once

#include "ZqDialog.h"

class QLabel;
class QPushButton;

// The about box of the user menu: the product name, version and legal line,
// read anew from CU.ini [Global] whenever the texts are filled (at build and
// on every language change). Holds no state and talks to nobody.
class About : public ZqDialog
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    // Space, Return, Enter and Escape all close the box.
    void doEnterKeyPress() override;
    void doEscKeyPress() override;

private:
    void buildForm();
    void fillTexts();

    QLabel *m_pictureLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_summaryLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_legalLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
};

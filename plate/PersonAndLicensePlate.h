#pragma once

#include "BaseWidget.h"

class AIPersonManage;
class LicensePlateLib;
class QTabWidget;

// The page of function 13: the face library page and the plate library page
// as two tabs. Leaving the navigation tab re-arms both pages, so that coming
// back reloads the list shown; switching between the two inner tabs does
// not. The face page's requests to open another function page go on to the
// navigation. GUI thread only.
class PersonAndLicensePlate : public BaseWidget
{
    Q_OBJECT

public:
    explicit PersonAndLicensePlate(QWidget *parent = nullptr);

    QTabWidget *tabWidget() const { return m_tabWidget; }
    AIPersonManage *facePage() const { return m_tabFace; }
    LicensePlateLib *platePage() const { return m_tabLicensePlate; }

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetHide() override;

signals:
    void signal_RefreshWidget();

private:
    QTabWidget *m_tabWidget = nullptr;
    AIPersonManage *m_tabFace = nullptr;
    LicensePlateLib *m_tabLicensePlate = nullptr;
};

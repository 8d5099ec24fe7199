#pragma once

#include "AddLicensePlateComp.h"
#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QVector>

#include <vector>

class QPushButton;
class ZqMessageDialog;
class ZqPageToolView;
class ZqTableView;
struct Node;

// The licence-plate comparison strategies, one row per camera (its
// not-in-library strategy stands for the camera's set), page by page; a tab
// of the strategy configuration page. Add and Edit open the strategy editor
// AddLicensePlateComp (at most one at a time); Delete removes a camera's
// whole set, from its row or for every ticked row, after a question. The
// page loads on its first show after construction or after slot_tabchange,
// which the strategy page calls when it is hidden. Requests are synchronous
// on the GUI thread.
class LicensePlateComparison : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kFirstPageSize = 50;

    explicit LicensePlateComparison(QWidget *parent = nullptr);
    ~LicensePlateComparison() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    void loadStrategies(int page, int size);
    QMap<QString, QList<int>> channelStrategyIds() const { return m_channelStrategyIds; }
    AddLicensePlateComp *editor() const { return m_pEditor; }
    ZqTableView *strategyTable() const { return m_table; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    ZqMessageDialog *deleteBox() const { return m_pDeleteDlg; }


public slots:
    void slot_tabchange();
    void slotGoToPage(int page, int size);
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slot_ItemSelectStateChanged() { }
    void slot_AddFaceComp(bool checked = false);
    void slot_DeleteFaceComp(bool checked = false);
    void slot_CloseAddLicensePlateComp();
    void slot_NewAddFaceCompSuccess();
    void slot_ConfirmToDeleteDevs();
    void slot_ConfirmToDeleteDev();

private:
    void buildForm();
    void initTableHeaders();
    static void organizeHeaders(QList<ZqTableColumn> &columns);
    void updatePageInfo(int pageCount, int page, int size, int total);
    // The rows of a page of m_compareParams in the current language (and
    // each camera's strategy ids); total gets the number of rows of all
    // pages.
    QList<ZqTableDataList> strategyRows(int page, int size, int *total = nullptr);
    void openEditor();
    void showToast(const QString &text, int kind);

    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;

    QList<OstrelArchiveCompareParam> m_compareParams;
    QMap<QString, QList<int>> m_channelStrategyIds;
    QPointer<AddLicensePlateComp> m_pEditor;
    bool m_bEditing = false;
    ZqMessageDialog *m_pDeleteDlg = nullptr;
    QList<int> m_deleteStrategyIds;
    QString m_strDeleteChannelUid;
    bool m_bTranslated = false;
    int m_shownPage = 1;
    int m_shownSize = 10;
};

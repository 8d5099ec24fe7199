#pragma once

#include "BaseWidget.h"
#include "TempLibFilterParam.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QHash>
#include <QMap>
#include <QPair>
#include <QStringList>

class EnterPerson;
class Piclab;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class TempLibBatchAdd;
class TempLibFilterDlg;
class TempLibSetDialog;
class ZqFlowView;
class ZqLoaddingWidget;
class ZqPageToolView;
class ZqSwitchControl;
class ZqTableView;

// The temporary (stranger) library: the strangers of one page as table rows
// and, as their face pictures arrive from the analysis servers, as picture
// cards; the automatic-adding switch, the settings, the filter pop-up,
// single and batch enrolment and search by picture. The face library page
// hosts it and calls loadTempLib when its node is chosen; while shown it
// reloads every minute.
//
// One load runs at a time: a load asked for while one runs (a timer tick or
// a click handled while the page lets events through) waits, the latest
// one only, and runs when the current load ends. Picture transfers carry no
// pointer: the page keeps task id -> (load number, person id) and drops a
// result of an earlier load. Local picture paths come only from the confined
// picture folder; a server path that would leave it gets no card. GUI
// thread only.
class TempLibMainWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshIntervalMs = 60000;

    explicit TempLibMainWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // Starts the refresh timer and loads page 1.
    Q_INVOKABLE void loadTempLib();

    // The first face of a person: the first path of the smallest server key,
    // with that key; empty when there is none.
    static QString firstFace(const ST_TempGroupPerson &person, QString *serverUid = nullptr);

    void downloadPic(const QString &serverPath, const ST_TempGroupPerson &person, bool isLast);
    // The person's card, at the end of the view: the previous load's card
    // when it was made for the same face, else a new one. It shows the face
    // at once when its copy is here, the empty picture until then (for
    // ever for a person without a face that can be fetched).
    void addPicCard(const ST_TempGroupPerson &person);
    // The card shows the person's first face from its local copy.
    void showFace(Piclab *card, const ST_TempGroupPerson &person);
    // Where the person's first face is kept in the picture folder; empty
    // when it cannot be fetched (no face, no server, a name that would
    // leave the folder).
    static QString localFacePath(const ST_TempGroupPerson &person);
    // Whether the person's first face is already in the picture folder
    // (not empty): its card shows it at once, without a transfer.
    static bool hasLocalCopy(const ST_TempGroupPerson &person);
    void removeTaskFromTaskid(int taskId);

    // For the page's owner and its tests.
    ZqTableView *table() const { return m_table; }
    ZqFlowView *flowView() const { return m_flowView; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    ZqSwitchControl *autoAddSwitch() const { return m_switch; }
    QLabel *autoAddLabel() const { return m_labelEnableAutoAdd; }
    QStackedWidget *stackedWidget() const { return m_stackedWidget; }
    QList<Piclab *> cards() const { return m_cards.keys(); }
    EnterPerson *personEditor() const { return m_enterPerson; }
    TempLibFilterDlg *filterPopup() const { return m_filterDlg; }
    TempLibBatchAdd *batchDialog() const { return m_batchAdd; }
    TempLibSetDialog *settingsDialog() const { return m_setDialog; }
    QTimer *refreshTimer() const { return m_refreshTimer; }
    const QList<ST_TempGroupPerson> &persons() const { return m_persons; }
    ST_TempGroupPerson personOfCard(Piclab *card) const { return m_cards.value(card); }
    ST_TempGroupRetrievalParam lastRetrieval() const { return m_lastRetrieval; }
    int pendingDownloads() const { return m_tasks.size(); }
    bool isLoading() const { return m_isLoading; }
    int loadCount() const { return m_loadCount; }

public slots:
    void on_pushButtonBatchEnroll_clicked();
    void on_pushButtonTempLibSet_clicked();
    void on_pushButtonFilter_clicked();
    void on_listPushButton_clicked();
    void on_marginPushButton_clicked();
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slot_autoAddLibEnabled(bool isEnabled);
    void slotGoToPage(int page, int pageSize);
    void slotAddPersonFinished();
    void slotBatchAddFinished(int total, int failed, int succeeded);
    void slotTempSetFinished();
    void slot_picLabAdd();
    void slot_picLabSearch();
    void slotStartFilterSearch(TempLibFilterParam param);
    void slot_refreshUI();

protected:
    bool event(QEvent *event) override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;

private:
    void buildForm();
    void loadPage(int page, int pageSize);
    // Takes the cards out of the view and keeps them for the next load;
    // drops those that load did not take back.
    void spareCards();
    void dropSpareCards();
    void clearRows();
    // The rows as compared between loads: each cell's key and text.
    static QStringList rowsOf(const QList<ZqTableDataList> &rows);
    // On a reload: when persons would get exactly the cards shown, in their
    // order and with their faces, resets them as new cards and says true.
    bool keepCards(const QList<ST_TempGroupPerson> &persons);
    void resetCard(Piclab *card, const ST_TempGroupPerson &person);
    void checkSetPrivilege();
    void setAutoAddState(bool isOn);
    void enrolPerson(const ST_TempGroupPerson &person);
    void finishPaging();
    void reloadFirstPage();
    QList<ZqTableColumn> columns() const;

    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelEnableAutoAdd = nullptr;
    ZqSwitchControl *m_switch = nullptr;
    QPushButton *m_pushButtonBatchEnroll = nullptr;
    QPushButton *m_pushButtonTempLibSet = nullptr;
    QPushButton *m_pushButtonFilter = nullptr;
    QPushButton *m_listPushButton = nullptr;
    QPushButton *m_marginPushButton = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    ZqTableView *m_table = nullptr;
    ZqFlowView *m_flowView = nullptr;
    ZqPageToolView *m_pageTool = nullptr;

    QList<ST_TempGroupPerson> m_persons;
    QMap<int, QString> m_cardFaces;
    QMap<Piclab *, ST_TempGroupPerson> m_cards;
    // The previous load's cards by person id, with their faces, hidden and
    // out of the view.
    QHash<int, QPair<Piclab *, QString>> m_spareCards;
    // The cards in the order the view shows them.
    QList<Piclab *> m_cardOrder;
    // What the last load asked for and the rows it showed.
    bool m_hasLoaded = false;
    int m_lastPage = 0;
    int m_lastSize = 0;
    QStringList m_shownRows;
    TempLibSetDialog *m_setDialog = nullptr;
    TempLibBatchAdd *m_batchAdd = nullptr;
    EnterPerson *m_enterPerson = nullptr;
    TempLibFilterDlg *m_filterDlg = nullptr;
    TempLibFilterParam m_filter;
    ST_TempGroupRetrievalParam m_lastRetrieval;
    // Picture transfers of the current load: task id -> (load, person id).
    QHash<int, QPair<int, int>> m_tasks;
    bool m_isLastQueued = false;
    QTimer *m_refreshTimer = nullptr;
    // Shown while a page loads; made once, as the page reloads every minute.
    ZqLoaddingWidget *m_loading = nullptr;
    bool m_hasSetPrivilege = false;

    int m_loadSerial = 0;
    int m_loadCount = 0;
    bool m_isLoading = false;
    bool m_hasPendingLoad = false;
    int m_pendingPage = 1;
    int m_pendingSize = 0;
};

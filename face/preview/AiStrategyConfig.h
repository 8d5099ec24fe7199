#pragma once

#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include "OstrelMessages.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QVector>

#include <string>

#include "AddFaceCompareWidget.h"
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ZqMessageDialog;
class ZqPageToolView;
class ZqTableView;
struct Node;

// The strategy configuration page (function 20). Tabs: the face-comparison
// strategies per camera (a paged table, one row per camera and
// non-comparison strategy, edited in AddFaceCompareWidget), the licence-plate
// comparison page when its subsystem registered it, the body-temperature
// thresholds with the alarm interval, and the alarm e-mail strategies. The
// plate and e-mail pages come through the NeighbourRegistry, so this page
// needs none of their headers. Requests are synchronous on the GUI thread.
class AiStrategyConfig : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kFirstPageSize = 50;

    explicit AiStrategyConfig(QWidget *parent = nullptr);
    ~AiStrategyConfig() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;

    // Channel uid to the ids of the strategies that hold it (last refresh).
    QMap<QString, QList<int>> channelStrategies() const { return m_channelMap; }
    AddFaceCompareWidget *strategyEditor() const { return m_editor; }
    QTabWidget *tabWidget() const { return m_tabWidget; }
    ZqTableView *strategyTable() const { return m_table; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    ZqMessageDialog *deleteBox() const { return m_deleteBox; }
    ZqMessageDialog *rangeBox() const { return m_rangeBox; }
    QLineEdit *lowerEdit() const { return m_lowerEdit; }
    QLineEdit *overEdit() const { return m_overEdit; }
    QLineEdit *minEdit() const { return m_minEdit; }
    QLineEdit *maxEdit() const { return m_maxEdit; }
    QLineEdit *intervalEdit() const { return m_intervalEdit; }
    QWidget *plateTab() const { return m_plateTab; }
    QWidget *emailTab() const { return m_emailTab; }

    bool checkTemperatureRange() const;

public slots:
    void on_pushButtonSave_clicked();
    void slotGoToPage(int pageNum, int pageSize);
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slot_ItemSelectStateChanged() { }
    void slot_AddFaceComp(bool checked = false);
    void slot_DeleteFaceComp(bool checked = false);
    void slot_CloseAddFaceCompareWidget();
    void slot_NewAddFaceCompSuccess();
    void slot_ConfirmToDeleteDevs();
    void slot_ConfirmToDeleteDev();

private:
    void buildForm();
    void initTableHeaders();
    static void organizeHeaders(QList<ZqTableColumn> &columns);
    void refreshStrategyTable(int pageNum, int pageSize);
    // The rows of a page of m_params in the current language (and each
    // camera's strategy ids); total gets the number of rows of all pages.
    QList<ZqTableDataList> strategyRows(int pageNum, int pageSize, int *total = nullptr);
    void updatePageTool(int pageNum, int pageCount, int pageSize, int total);
    void askDeleteRow(const QList<int> &ids, const std::string &channelUid);
    void closeEditor();
    void openEditor(int mode);
    void showToast(const QString &text, int kind);

    static QString getEnableStateText(int enable);

    QTabWidget *m_tabWidget = nullptr;
    QWidget *m_tabPersonGroup = nullptr;
    QWidget *m_plateTab = nullptr; // null while no plate page is registered
    QWidget *m_tabTemperature = nullptr;
    QWidget *m_emailTab = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
    QLineEdit *m_lowerEdit = nullptr;
    QLineEdit *m_overEdit = nullptr;
    QLineEdit *m_intervalEdit = nullptr;
    QLineEdit *m_minEdit = nullptr;
    QLineEdit *m_maxEdit = nullptr;
    QLabel *m_lowerLabel = nullptr;
    QLabel *m_overLabel = nullptr;
    QLabel *m_intervalLabel = nullptr;
    QLabel *m_normalLabel = nullptr;
    QList<QLabel *> m_unitLabels;
    QLabel *m_timeUnitLabel = nullptr;

    int m_temperatureParamId = -1;
    QString m_loadFailure; // why the temperature parameters were not read
    std::string m_pendingChannel;
    QPointer<AddFaceCompareWidget> m_editor;
    QVector<OstrelArchiveCompareParam> m_params;
    ZqMessageDialog *m_deleteBox = nullptr;
    bool m_isTranslated = false;
    int m_shownPage = 1;
    int m_shownSize = 10;
    bool m_isEditing = false;
    ZqMessageDialog *m_rangeBox = nullptr;
    QMap<QString, QList<int>> m_channelMap;
    QList<int> m_pendingIds;
    QString m_acceptedLower;
    QString m_acceptedOver;
    QString m_acceptedMin;
    QString m_acceptedMax;
    QString m_acceptedInterval;
};

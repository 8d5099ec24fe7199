#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

#include <QHash>
#include <QList>
#include <QMap>

class DevInServWidget;
class DispenseVideoInServWidget;
class PerformanceInServWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTimer;
class QTreeView;
class SnapInfoInServWidget;
class UserInServWidget;
class ZqMessageDialog;

// The server management page (functions 5 and 17): the platform's servers
// by domain on the left; the chosen server's details, its edit, delete,
// backup and recovery buttons and the tabs of its kind on the right. It
// rebuilds the tree every 15 s while it is shown and not being edited.
// Requests are synchronous on the GUI thread.
//
// Unlike the page it follows, the domain box shows the server's own domain;
// a failed detail read empties the details and blocks Edit and Save until a
// read succeeds; while editing, clicks on the tree and a hide and show
// change nothing; a domain row disables Edit, Save, Delete and Refresh; the
// online guard of Delete uses the last read's run state (none read counts
// as online); and "LogLevel" is saved only when one was read.
class ServerManageWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit ServerManageWidget(QWidget *parent = nullptr);
    ~ServerManageWidget() override;

    QString getServerTypeName(int code) const;
    QString formatRunTime(int seconds) const;
    static QString makeLogLevelValue(const QString &value, int level);
    QString getCurServerUID() const;
    bool isEditing() const { return m_isEditing; }
    bool isRefreshRunning() const;

signals:
    void serverUIDChanged(const QString &name, const QString &uid);
    void serverUIDChanged(const QString &uid);

public slots:
    void slotServTreeItemClicked(const QModelIndex &index);
    void on_pushButtonRefresh_clicked();
    void on_pushButtonEdit_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonSave_clicked();
    void on_pushButtonDelete_clicked();
    void slot_confirmDelete();
    void on_pushButtonBack_clicked();
    void on_pushButtonRecover_clicked();
    void slotBeginAutoRefresh();
    void showTabChanged(int index);
    void slotUpdateServerTree();
    void slotStartTimer();
    void yxaRunEnvUpdate(int code);

protected:
    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetHide() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void creatServerTree();
    void updateServInfo(QStandardItem *item);
    // The words of the tree and of the shown server's details in the
    // language in use, without asking the platform.
    void retranslateServerTexts();
    QString logSaveDayText(int days) const;
    QStringList logLevelTexts() const;
    void clearDetails();
    void refreshTab(int index);
    bool checkInput();
    bool modifyServInfo(QStandardItem *item, const QMap<QString, QString> &parameters);
    void leaveEditMode();
    // What the editable fields hold, in one comparable list.
    QStringList editedValues() const;
    void updateButtons();
    bool isDomainItem(QStandardItem *item) const;
    OstrelServer recordOf(QStandardItem *item) const;
    static QString getServerIcon(bool isOnline);
    void showError(const QString &text);

    QList<OstrelDomain> m_domainList;
    QMap<int, QList<OstrelServer>> m_domainServerMap;
    QStandardItemModel *m_model = nullptr;
    QList<QStandardItem *> m_domainItems;
    QHash<QStandardItem *, OstrelServer> m_itemServerMap;
    QStandardItem *m_curItem = nullptr;
    int m_curServerType = 0;
    QString m_logLevelValue;
    bool m_hasLogLevel = false;
    // The editable fields as the last read showed them: a save that finds
    // them so sends nothing.
    QStringList m_shownValues;
    bool m_firstShow = true;
    bool m_isEditing = false;
    bool m_hasDetails = false;
    int m_lastRunState = -1; // of the last successful read; -1 none
    int m_lastRunTime = 0; // seconds, of the last successful read
    QTimer *m_refreshTimer = nullptr;
    ZqMessageDialog *m_deleteDialog = nullptr;
    QWidget *m_backupDialog = nullptr;
    QWidget *m_recoveryDialog = nullptr;

    // The form.
    QLabel *m_treeTitle = nullptr;
    QTreeView *m_treeView = nullptr;
    QLabel *m_labelBaseInfo = nullptr;
    QPushButton *m_pushButtonRefresh = nullptr;
    QPushButton *m_pushButtonBack = nullptr;
    QPushButton *m_pushButtonRecover = nullptr;
    QPushButton *m_pushButtonSave = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
    QPushButton *m_pushButtonEdit = nullptr;
    QPushButton *m_pushButtonDelete = nullptr;
    QLineEdit *m_lineEditServName = nullptr;
    QLabel *m_labelRunStaValue = nullptr;
    QComboBox *m_comboBoxLogLevel = nullptr;
    QComboBox *m_comboBoxLogType = nullptr;
    QLineEdit *m_lineEditRemoteIp = nullptr;
    QLineEdit *m_lineEditRemotePort = nullptr;
    QLabel *m_labelTypeValue = nullptr;
    QLabel *m_labelRunTimeValue = nullptr;
    QLabel *m_labelDataSaveDay = nullptr;
    QLineEdit *m_lineEditDataSaveDay = nullptr;
    QComboBox *m_comboBoxDomain = nullptr;
    QLineEdit *m_lineEditIp = nullptr;
    QComboBox *m_comboBoxLogSaveDay = nullptr;
    QLabel *m_labelStartupTimeValue = nullptr;
    QLabel *m_labelVersionValue = nullptr;
    QLabel *m_labelYxaRunEnv = nullptr;
    QLabel *m_labelYxaRunEnvValue = nullptr;
    QMap<QString, QLabel *> m_captions; // translation key -> caption
    QTabWidget *m_tabWidget = nullptr;
    PerformanceInServWidget *m_performanceWidget = nullptr;
    UserInServWidget *m_userWidget = nullptr;
    DevInServWidget *m_deviceWidget = nullptr;
    DispenseVideoInServWidget *m_dispenseVideoWidget = nullptr;
    SnapInfoInServWidget *m_snapInfoWidget = nullptr;
};

#pragma once

#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QPair>

#include <vector>

class AttendancePointSetDlg;
class QLabel;
class QPushButton;
class ZqMessageDialog;
class ZqTableView;

// The attendance points: every camera of every comparison parameter of kind
// 2, with its libraries, similarity and state. Adds and edits go through the
// point dialog; single and checked deletes ask first. Each row is keyed by
// its record id and camera ("<id>|<channel uid>"), so a delete takes exactly
// that camera from exactly that record. Reloads on every show. GUI thread
// only; the requests are synchronous.
class AttendancePointSetting : public BaseWidget
{
    Q_OBJECT

public:
    explicit AttendancePointSetting(QWidget *parent = nullptr);
    ~AttendancePointSetting() override;

    void initForm() override;
    void initTranslation() override;
    void loadAttendancePoints();

    static QString rowKey(int recordId, const QString &channelUid);
    // The record id and camera of a row key; id -1 for a malformed key.
    static QPair<int, QString> splitRowKey(const QString &key);

    ZqTableView *table() const { return m_table; }
    AttendancePointSetDlg *pointDialog() const { return m_dialog; }
    ZqMessageDialog *confirmDialog() const { return m_confirm; }

public slots:
    void slot_addAttendancePiont(bool bFlag);
    void slot_OperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slot_DeleteFaceComp(bool bFlag);
    void slot_ConfirmToDeleteDev();
    void slot_ConfirmToDeleteMultipleDevs();
    void slot_closeAttendancePiontDlg();
    void slot_newAttendancePointSuccess();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void organizeHeaders(QList<ZqTableColumn> &columns) const;
    // The rows of m_params (and the cameras' record ids) in the current
    // language.
    QList<ZqTableDataList> pointRows();
    bool deleteCameras(const QStringList &keys);
    void openDialog(int mode, const QString &channelUid);

    AttendancePointSetDlg *m_dialog = nullptr;
    bool m_isEdit = false;
    // Camera -> the ids of the records listing it, in the answer's order.
    QMap<QString, QList<int>> m_cameraIds;
    std::vector<OstrelArchiveCompareParam> m_params;
    QString m_pendingKey;
    ZqMessageDialog *m_confirm = nullptr;

    QLabel *m_title = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    ZqTableView *m_table = nullptr;
};

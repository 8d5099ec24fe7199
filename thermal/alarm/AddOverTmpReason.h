#pragma once

#include "ZqDialog.h"

#include <QList>
#include <QPair>

class QPushButton;
class ZqFlowView;
class ZqTabsWidget;

// The pop-up in which the platform's over-temperature reasons are kept:
// every reason is a tag with a delete button, the last tag takes the name
// of a new one. Adding and deleting go to the platform at once and update
// the platform client's reason cache, whose signalOverTmpReasonChanged()
// refills the processing dialogs' reason boxes. Loads on its first show
// only; later it reloads after its own adds and deletes. A click outside
// closes it. Not modal. GUI thread only; the requests are synchronous.
class AddOverTmpReason : public ZqDialog
{
    Q_OBJECT

public:
    // The platform's code for a reason that processed alarms still name.
    static constexpr int kReasonInUse = -3286;

    explicit AddOverTmpReason(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override { }
    void doAfterWidgetShow() override;

    // The reasons of the last load: id and name, in the platform's order.
    const QList<QPair<int, QString>> &reasons() const { return m_reasons; }
    const QList<ZqTabsWidget *> &tags() const { return m_tags; }

signals:
    // Never emitted: listeners follow KptClient::signalOverTmpReasonChanged().
    void personTypeChanged();

public slots:
    void showDialog();
    void slotDeleteType(int id);
    void slotAddType(const QString &name);
    void on_pushButtonClose_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Opens beside the pointer, where the add-reason button was clicked.
    void showEvent(QShowEvent *event) override;

private:
    void getOverTmpReasonType();
    void loadType();

    QPushButton *m_pushButtonClose = nullptr;
    ZqFlowView *m_flowView = nullptr;
    QList<ZqTabsWidget *> m_tags;
    QList<QPair<int, QString>> m_reasons;
};

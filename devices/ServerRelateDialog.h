#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QList>
#include <QMap>

class QComboBox;

// Asks which analysis server (YXA) and media server (MDU) of the user's
// domain newly discovered devices are to use. With nothing to choose it
// answers at once without showing itself; Close and Cancel answer nothing.
// GUI thread only.
class ServerRelateDialog : public ZqDialog
{
    Q_OBJECT

public:
    explicit ServerRelateDialog(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // isYxaApplying: whether any of the devices may use an analysis server.
    void showFor(bool isYxaApplying);
    void updateServerInfo(bool isYxaApplying);

    QComboBox *yxaCombo() const { return m_comboBoxYxa; }
    QComboBox *mduCombo() const { return m_comboBoxMdu; }

signals:
    void serverChoosed(int yxaId, int mduId);

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonOk_clicked();

private:
    QList<OstrelDomain> m_domains;
    QMap<int, QList<OstrelServer>> m_serversByDomain;
    QComboBox *m_comboBoxDomain = nullptr;
    QComboBox *m_comboBoxYxa = nullptr;
    QComboBox *m_comboBoxMdu = nullptr;
    QComboBox *m_comboBoxNru = nullptr;
};

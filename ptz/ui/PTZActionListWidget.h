#pragma once

#include "BaseWidget.h"

#include <QVariant>

class PTZActionWidget;
class QPushButton;
class QVBoxLayout;

// The PTZ panel's editing frame: one editor (presets or cruises) above the
// buttons return, save and clear. Save and clear hand the editor's data to
// the panel, which turns it into requests.
class PTZActionListWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit PTZActionListWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // Replaces the editor: 0 presets, 1 cruises, anything else none.
    void setActionType(int type);
    void setMaxCount(int count);
    void setActionData(const int &key, QVariant data);
    QVariant getActionData(int *number);
    PTZActionWidget *editor() const { return m_pEditor; }

signals:
    void saveData(const int &number, QVariant data);
    void quitUi();
    void signal_DelData(QVariant data);

private slots:
    void slot_return();
    void slot_save();
    void slot_clear();

private:
    QVBoxLayout *m_pEditorLayout = nullptr;
    QPushButton *m_pButtonReturn = nullptr;
    QPushButton *m_pButtonSave = nullptr;
    QPushButton *m_pButtonClear = nullptr;
    PTZActionWidget *m_pEditor = nullptr;
    int m_nActionType = 0;
};

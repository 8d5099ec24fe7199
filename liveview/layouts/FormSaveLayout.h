#pragma once

#include "BaseWidget.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The small form of the live view's control bar that saves the grid as a
// new layout under a name. It only asks: the control bar forwards
// saveLayout, the window factory adds the layout and the result comes back
// to slot_saveLayoutResult. No blank can be typed into the name; an empty
// name is reported by layoutNameIsNull for the page to show. GUI thread
// only.
class FormSaveLayout : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormSaveLayout(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    QLineEdit *lineEditLayoutName() const { return m_lineEditLayoutName; }
    QPushButton *pushButtonLayout() const { return m_pushButtonLayout; }

signals:
    void saveLayout(const QString &name);
    void layoutNameIsNull();

public slots:
    void slot_saveLayout();
    // 0 clears the name; a failure keeps it for another try.
    void slot_saveLayoutResult(const int &result);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QHBoxLayout *m_horizontalLayout = nullptr;
    QLabel *m_labelLayoutName = nullptr;
    QLineEdit *m_lineEditLayoutName = nullptr;
    QPushButton *m_pushButtonLayout = nullptr;
};

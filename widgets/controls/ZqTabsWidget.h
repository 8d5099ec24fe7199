#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// One tag of a tag editor: a text with a delete button (type 1), or the
// trailing add tag, a line edit that becomes editable on a click and reports
// the name typed into it (type 2). The dynamic property "AddTabs" tells the
// style sheets which of the two it is.
class ZqTabsWidget : public QWidget
{
    Q_OBJECT

public:
    enum TabType { NormalTab = 1, AddTab = 2 };

    explicit ZqTabsWidget(QWidget *parent = nullptr);
    ~ZqTabsWidget() override;

    void setTabInfo(const QString &text, int id);
    void setTabType(int type);
    int tabType() const { return m_tabType; }
    QString tabText() const { return m_tabText; }
    int tabId() const { return m_tabId; }
    QLineEdit *lineEdit() const { return m_lineEdit; }

signals:
    void deleteTab(int id);
    void addTab(const QString &name);

public slots:
    void on_pushButtonDelete_clicked();
    // The add tag's edit finished: a name other than blanks is reported;
    // the field is emptied and disabled again in every case.
    void slotAddTab();

protected:
    // A press on the disabled line edit opens it for typing.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_row = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_pushButtonDelete = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QLabel *m_labelAdd = nullptr;
    int m_tabType = NormalTab;
    QString m_tabText;
    int m_tabId = 0;
};

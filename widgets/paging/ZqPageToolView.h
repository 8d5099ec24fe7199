#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

// The paging bar under paged lists: first, previous, page selector, next,
// last, rows per page (20, 50, 100), the total and optionally online and
// offline counts; its words follow a language change by themselves. It
// fetches nothing: it asks for a page through signalGoToPage and the owner
// answers with setPageInfo after its query. Owners disconnect the bar's
// signals around setPageInfo, because changing the selectors emits
// signalGoToPage. GUI thread only.
class ZqPageToolView : public QWidget
{
    Q_OBJECT

public:
    explicit ZqPageToolView(QWidget *parent = nullptr);

    void initTranslation();
    void setPageInfo(int pageCount, int currentPage, int pageSize, int total);
    void setPageEnabled(bool isEnabled);
    int getCurrentPageIndex() const;
    int getPageSize() const;
    int getTotalCount() const;
    void setTotalCount(int total);
    void showOnlineInfo(bool isShown);
    void setOnlineInfo(int online, int offline);
    void hidePageButtons(bool isHidden);
    void hideTotal(bool isHidden);

signals:
    // page is 1-based; pageSize is 20, 50 or 100.
    void signalGoToPage(int page, int pageSize);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_pushButtonFistPage_clicked();
    void on_pushButtonPrePage_clicked();
    void on_pushButtonNextPage_clicked();
    void on_pushButtonLast_clicked();
    void on_comboBoxCurPage_currentIndexChanged(int index);
    void on_comboBoxPageSize_currentIndexChanged(int index);

private:
    void buildForm();
    void setFirstPreviousEnabled(bool isEnabled);
    void setNextLastEnabled(bool isEnabled);

    QPushButton *m_first = nullptr;
    QPushButton *m_previous = nullptr;
    QComboBox *m_currentPage = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_last = nullptr;
    QComboBox *m_pageSize = nullptr;
    QLabel *m_itemSum = nullptr;
    QLabel *m_itemSumValue = nullptr;
    QLabel *m_online = nullptr;
    QLabel *m_onlineValue = nullptr;
    QLabel *m_offline = nullptr;
    QLabel *m_offlineValue = nullptr;
};

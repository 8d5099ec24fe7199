#pragma once

#include "PlayBackVideoSubWin.h"

// One picture cell of grid playback. Window 1's player runs the grid's one
// record stream; the other cells only draw single frames the player
// manager hands them. A status the grid itself asks for (m_bGridRefresh)
// changes the picture; a status of the cell's own stream only reports.
// GUI thread only.
class GridPixmapLabel : public PlayBackVideoSubWin
{
    Q_OBJECT

public:
    explicit GridPixmapLabel(QWidget *parent = nullptr);

    void setGridRefresh(bool refresh) { m_bGridRefresh = refresh; }
    bool isGridRefresh() const { return m_bGridRefresh; }
    // True while the cell reports a failure of its own stream (not of a
    // located picture).
    bool isReportingStreamError() const { return m_bReportingStreamError; }
    // True while the cell reports that its own stream plays (not that a
    // located picture arrived).
    bool isReportingStreamPlaying() const { return m_bReportingStreamPlaying; }
    // The page shown over the play rectangle: "unPlayed" or "playing".
    QString noVideoPage() const { return m_strNoVideoPage; }

    bool refreshPlayStatus(const int &status, const int &value) override;
    void setSelected(bool selected) override;
    bool needPlay(const QString &) override { return true; }
    QMenu *contextMenu() override { return nullptr; }
    void managerGridLocateSuccess(QEvent *event) override;
    void initForm() override;

signals:
    void doubleClick();
    void selectItem();
    void connectSuccess();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *) override { }
    void dragMoveEvent(QDragMoveEvent *) override { }
    void dropEvent(QDropEvent *) override { }

private:
    void showPage(const QString &page);

    bool m_bGridRefresh = false;
    bool m_bReportingStreamError = false;
    bool m_bReportingStreamPlaying = false;
    QString m_strNoVideoPage = QStringLiteral("unPlayed");
};

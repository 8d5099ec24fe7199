#pragma once

#include <QTextStream>
#include <QWidget>

// One window of the grid: a native window the player draws into, and the
// receiver of its player's events, which it prints. GUI thread.
class GridCell : public QWidget
{
    Q_OBJECT

public:
    GridCell(const QString &uid, QTextStream *out, QWidget *parent = nullptr);
    const QString &uid() const { return m_uid; }

protected:
    bool event(QEvent *event) override;
    // The player draws here; Qt must not paint over it.
    QPaintEngine *paintEngine() const override { return nullptr; }

private:
    QString m_uid;
    QTextStream *m_out;
};

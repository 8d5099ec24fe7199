#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// Keeps a field at least as wide as its longest value needs in the field's
// own font, frame, padding and action icons: a date range such as
// "2026-12-16 07:45:00~2026-12-16 07:45:00" is never shown cut. The font
// and padding a style sheet gives are known only once the field is
// polished, so the width follows every polish, font and style change. The
// helper belongs to the field. GUI thread only.
class WholeTextWidth : public QObject
{
    Q_OBJECT

public:
    // sample: the longest text the field shows, in digits of full width. A
    // field kept already keeps the new sample instead (a language switch).
    static void keep(QLineEdit *edit, const QString &sample);
    // The width the field needs to show the text whole.
    static int neededWidth(const QLineEdit *edit, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WholeTextWidth(QLineEdit *edit, const QString &sample);
    void apply();

    QLineEdit *m_edit;
    QString m_sample;
    int m_ownMinimum; // the field's own widths when it was handed over
    int m_ownMaximum;
};

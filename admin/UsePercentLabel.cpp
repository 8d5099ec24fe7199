/*
 * Builds a grid of four swatch and text pairs and fills them row by row. The first three rows go
 * through setRow, which styles both labels; row four has its own path because a mode decides what
 * is visible there. Its visibility is kept apart from its content, so setFourMode can switch the
 * row without touching colour or text.
 */
#include "UsePercentLabel.h"

#include <QGridLayout>
#include <QLabel>

UsePercentLabel::UsePercentLabel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("UsePercentLabel"));
    resize(400, 136);
    auto *layout = new QGridLayout(this);
    layout->setVerticalSpacing(9);
    static const char *const names[4][2] = { { "labelFirstColor", "labelFirst" },
        { "labelSecondColor", "labelSecond" }, { "labelThirdColor", "labelThird" },
        { "labelFourColor", "labelFour" } };
    for (int row = 0; row < 4; ++row) {
        m_swatches[row] = new QLabel(this);
        m_swatches[row]->setObjectName(QLatin1String(names[row][0]));
        m_swatches[row]->setFixedSize(10, 10);
        m_texts[row] = new QLabel(this);
        m_texts[row]->setObjectName(QLatin1String(names[row][1]));
        // Markup in a text is shown literally, not rendered.
        m_texts[row]->setTextFormat(Qt::PlainText);
        layout->addWidget(m_swatches[row], row, 0);
        layout->addWidget(m_texts[row], row, 1);
    }
    m_swatches[3]->hide();
    m_texts[3]->hide();
}

void UsePercentLabel::setRow(QLabel *swatch, QLabel *text, const QString &color, const QString &value)
{
    swatch->setStyleSheet(QStringLiteral("background-color:%1").arg(color));
    text->setStyleSheet(QStringLiteral("background:transparent"));
    text->setText(value);
}

void UsePercentLabel::setFirst(const QString &color, const QString &text)
{
    setRow(m_swatches[0], m_texts[0], color, text);
}

void UsePercentLabel::setSecond(const QString &color, const QString &text)
{
    setRow(m_swatches[1], m_texts[1], color, text);
}

void UsePercentLabel::setThird(const QString &color, const QString &text)
{
    setRow(m_swatches[2], m_texts[2], color, text);
}

void UsePercentLabel::setFour(const QString &color, const QString &text, int mode)
{
    setFourMode(mode);
    // In modes 1 and 3 the swatch keeps its earlier colour, which a later setFourMode(2) brings
    // back; the text is stored in every mode, even while hidden.
    if (mode == 2 || mode == 4)
        m_swatches[3]->setStyleSheet(QStringLiteral("background-color:%1").arg(color));
    m_texts[3]->setStyleSheet(QStringLiteral("background:transparent"));
    m_texts[3]->setText(text);
}

void UsePercentLabel::setFourMode(int mode)
{
    // A mode outside 1 to 4 keeps the visibility as it was: 7 after 3 still shows the text alone.
    if (mode < 1 || mode > 4)
        return;
    m_swatches[3]->setVisible(mode == 2 || mode == 4);
    m_texts[3]->setVisible(mode == 2 || mode == 3);
}

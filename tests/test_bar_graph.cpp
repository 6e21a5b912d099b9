// The bar graphs of the monitor cells, rendered offscreen and read back pixel by pixel,
// and the delegate that paints them flush left.
#include "monitor/bar_graph.h"
#include "monitor/item_delegate.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>
#include <cmath>

namespace {

// The colour the graphs are drawn on; barColumns counts a column as a bar only where its bottom
// pixel differs from this.
const QColor background(QStringLiteral("#80FF80"));
// Band colours as bandsOf reports them by name: green from the bottom, yellow above the yellow
// level, crimson above red.
const QColor crimson(QStringLiteral("#DC143C"));
const QColor yellow(QStringLiteral("#FFFF00"));
const QColor green(QStringLiteral("#008000"));

// Renders to an image; the defaults (red 80, yellow 60, scale 100, no value text) are what the
// placement rows use.
QImage graph(const QList<double>& samples, int width, int height, int red = 80, int yellowLevel = 60,
             int scale = 100, int intValue = 0, double floatValue = 0)
{
    return drawBarGraph(samples, width, height, background.name(), red, yellowLevel, scale,
                        intValue, floatValue)
        .toImage();
}

// The pixel columns whose bottom pixel carries a bar.
QList<int> barColumns(const QImage& image)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, image.height() - 1) != background)
            columns << x;
    return columns;
}

// The bands of one pixel column from the bottom up, as "colour:height" runs.
QStringList bandsOf(const QImage& image, int x)
{
    QStringList runs;
    QColor current;
    int length = 0;
    for (int y = image.height() - 1; y >= 0; --y) {
        const QColor colour = image.pixelColor(x, y);
        // A run closes only when the colour changes; length > 0 stops the first pixel from closing
        // an empty run of the invalid starting colour.
        if (colour != current && length > 0) {
            runs << QStringLiteral("%1:%2").arg(current.name()).arg(length);
            length = 0;
        }
        current = colour;
        ++length;
    }
    // The topmost run is never closed inside the loop. Example: a 20-pixel column holding 50 out
    // of 100 gives "#008000:10" then "#80ff80:10".
    runs << QStringLiteral("%1:%2").arg(current.name()).arg(length);
    return runs;
}

// Builds count samples, value at each listed index and 0 elsewhere; a 0 draws no bar, so only the
// listed samples show.
QList<double> samplesAt(int count, const QList<int>& indices, double value = 50)
{
    QList<double> samples;
    for (int i = 0; i < count; ++i)
        samples << (indices.contains(i) ? value : 0.0);
    return samples;
}

QString run(const QColor& colour, int height)
{
    return QStringLiteral("%1:%2").arg(colour.name()).arg(height);
}

}  // namespace

class TestBarGraph : public QObject {
    Q_OBJECT

private slots:
    void placement_data()
    {
        QTest::addColumn<QList<double>>("samples");
        QTest::addColumn<QList<int>>("columns");
        QList<int> everyOther;
        QList<int> everyOtherBar;
        // Each even sample i covers pixels 2i and 2i+1 on 100 pixels for 50 samples; sample 4
        // gives columns 8 and 9.
        for (int i = 0; i < 50; i += 2) {
            everyOther << i;
            everyOtherBar << 2 * i << 2 * i + 1;
        }
        QTest::newRow("50 samples, bars 2 wide") << samplesAt(50, everyOther) << everyOtherBar;
        // 100 / 30 in single precision: sample 3 starts at 9, not 10; bars are 4 wide.
        QTest::newRow("30 samples, sample 3") << samplesAt(30, {3}) << QList<int>{9, 10, 11, 12};
        // 4 × 100/30 = 13.33, so sample 4 starts at 13 and covers 13 to 16.
        QTest::newRow("30 samples, sample 4") << samplesAt(30, {4}) << QList<int>{13, 14, 15, 16};
        // 29 × 3.33 = 96.67 starts at 96, taking the last four columns.
        QTest::newRow("30 samples, last") << samplesAt(30, {29}) << QList<int>{96, 97, 98, 99};
        // 250 samples on 100 pixels: bar k shows sample k * 2.5.
        QTest::newRow("250 samples, 5 and 7") << samplesAt(250, {5, 7}) << QList<int>{2, 3};
        // Sample 6 lies between bar 2 (sample 5) and bar 3 (sample 7.5, read as 7), so no bar
        // shows it.
        QTest::newRow("250 samples, skipped 6") << samplesAt(250, {6}) << QList<int>{};
        QTest::newRow("no samples") << QList<double>{} << QList<int>{};
        // NaN, both infinities, a negative and a value below 1 all draw nothing.
        QTest::newRow("no data, infinite, negative, below 1")
            << QList<double>{std::nan(""), INFINITY, -INFINITY, -5, 0.5} << QList<int>{};
    }

    void placement()
    {
        QFETCH(QList<double>, samples);
        // Every placement row draws on 100 by 20 pixels and compares the columns whose bottom
        // pixel is not background.
        QTEST(barColumns(graph(samples, 100, 20)), "columns");
    }

    void bands_data()
    {
        QTest::addColumn<double>("sample");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("yellowLevel");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QStringList>("runs");
        const QColor bg = background;
        // At scale 100 on 20 pixels, 90 fills 18: green up to the yellow level 60 (12), yellow up
        // to red 80 (4), crimson above (2), then 2 background.
        QTest::newRow("above red") << 90.0 << 80 << 60 << 100
                                   << QStringList{run(green, 12), run(yellow, 4), run(crimson, 2), run(bg, 2)};
        QTest::newRow("above yellow") << 70.0 << 80 << 60 << 100
                                      << QStringList{run(green, 12), run(yellow, 2), run(bg, 6)};
        // 50 stays under the yellow level, so its 10 pixels are all green.
        QTest::newRow("below yellow") << 50.0 << 80 << 60 << 100
                                      << QStringList{run(green, 10), run(bg, 10)};
        // A sample equal to red gets no crimson band: 16 pixels, green then yellow.
        QTest::newRow("at red is a yellow bar") << 80.0 << 80 << 60 << 100
                                                << QStringList{run(green, 12), run(yellow, 4), run(bg, 4)};
        // Twice the scale still fills only the 20 pixels, and with both levels at the scale no
        // pixel passes yellow.
        QTest::newRow("rate over full scale fills green") << 2000.0 << 1000 << 1000 << 1000
                                                          << QStringList{run(green, 20)};
        // 5 out of 100 on 20 pixels is 1 pixel, and with both levels at 0 it is crimson.
        QTest::newRow("error levels 0 are all crimson") << 5.0 << 0 << 0 << 100
                                                        << QStringList{run(crimson, 1), run(bg, 19)};
    }

    void bands()
    {
        QFETCH(double, sample);
        QFETCH(int, red);
        QFETCH(int, yellowLevel);
        QFETCH(int, scale);
        // A single sample spans all 100 columns, so column 50 lies inside its bar.
        QTEST(bandsOf(graph({sample}, 100, 20, red, yellowLevel, scale), 50), "runs");
    }

    void valueText()
    {
        const QImage plain = graph({}, 100, 20);
        QVERIFY(barColumns(plain).isEmpty());
        // The defaults of 0 and 0.0 draw the same image as no value arguments at all.
        QCOMPARE(graph({}, 100, 20, 80, 60, 100, 0, 0.0), plain);
        // A nonzero integer or a nonzero floating value each change the image, and differently
        // from each other.
        const QImage seven = graph({}, 100, 20, 80, 60, 100, 7, 0.0);
        const QImage share = graph({}, 100, 20, 80, 60, 100, 0, 0.05);
        QVERIFY(seven != plain);
        QVERIFY(share != plain);
        QVERIFY(share != seven);
        // An integer value wins over the floating one.
        QCOMPARE(graph({}, 100, 20, 80, 60, 100, 7, 0.05), seven);
    }

    // The delegate puts a cell's picture flush in its top left corner, where the default
    // delegate would centre it.
    void delegateAlignsLeft()
    {
        // One cell whose decoration is a 20 by 10 red pixmap.
        QStandardItemModel model(1, 1);
        QPixmap picture(20, 10);
        picture.fill(Qt::red);
        model.setData(model.index(0, 0), picture, Qt::DecorationRole);

        // Paints the cell with the given delegate into a 120 by 40 white image with centred
        // decoration asked for, and returns the first red pixel scanning rows from the top, or
        // (-1, -1).
        auto firstRed = [&](const QStyledItemDelegate& delegate) {
            QImage image(120, 40, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = image.rect();
            option.state = QStyle::State_Enabled;
            option.decorationAlignment = Qt::AlignCenter;
            delegate.paint(&painter, option, model.index(0, 0));
            painter.end();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y) == QColor(Qt::red))
                        return QPoint(x, y);
            return QPoint(-1, -1);
        };
        const QPoint left = firstRed(MyItemDelegate());
        const QPoint centred = firstRed(QStyledItemDelegate());
        QCOMPARE(left, QPoint(0, 0));
        QVERIFY(centred.x() > 0);
        // Centred vertically: (40 − 10) / 2 = 15.
        QCOMPARE(centred.y(), 15);

        QImage untouched(10, 10, QImage::Format_ARGB32);
        untouched.fill(Qt::white);
        QPainter painter(&untouched);
        // With a default option and an invalid index, the delegate leaves the image white.
        MyItemDelegate().paint(&painter, QStyleOptionViewItem(), QModelIndex());
        painter.end();
        QCOMPARE(untouched.pixelColor(5, 5), QColor(Qt::white));
    }
};

QTEST_MAIN(TestBarGraph)
#include "test_bar_graph.moc"

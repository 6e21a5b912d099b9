// Draws the demo's floor plan: two wings of offices along a corridor, with a socket symbol
// at every position of map 0 in the given "socketmap.txt".
//   floor_plan SOCKETMAP OUTPUT.bmp
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

namespace {

// The image is 1000 by 640; the corridor runs across it from y 290 to 350, between the wings.
constexpr int width = 1000;
constexpr int height = 640;
constexpr int corridorTop = 290;
constexpr int corridorBottom = 350;

struct Room {
    QRect area;
    const char* name;
};

// Four offices a wing, each 240 wide from x 20 to 980: the upper wing ends at y 290 where the
// corridor begins, the lower starts at y 350 where it ends.
const Room rooms[] = {
    {{20, 20, 240, 270}, "A-101"},  {{260, 20, 240, 270}, "A-102"},  {{500, 20, 240, 270}, "B-201"},
    {{740, 20, 240, 270}, "B-202"}, {{20, 350, 240, 270}, "A-103"}, {{260, 350, 240, 270}, "A-104"},
    {{500, 350, 240, 270}, "B-203"}, {{740, 350, 240, 270}, "Server room"},
};

void drawRoom(QPainter& painter, const Room& room)
{
    painter.setPen(QPen(QColor(60, 60, 60), 6));
    painter.setBrush(QColor(250, 248, 240));
    painter.drawRect(room.area);
    // A door onto the corridor: a gap in the wall and its swing.
    const bool above = room.area.bottom() < corridorTop + 5;
    // A 50-pixel door left of centre: for A-101, center().x() is 139, so the gap runs from x 109
    // to 159.
    const int doorX = room.area.center().x() - 30;
    const int wallY = above ? room.area.bottom() : room.area.top();
    // A line in the room's fill colour, wider than the 6-pixel wall pen, cuts the gap into the
    // wall.
    painter.setPen(QPen(QColor(250, 248, 240), 8));
    painter.drawLine(doorX, wallY, doorX + 50, wallY);
    painter.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, from three o'clock: +90 sweeps upward into an upper
    // room, -90 downward into a lower one.
    painter.drawArc(QRect(doorX - 50, wallY - 50, 100, 100), 0, above ? 90 * 16 : -90 * 16);
    painter.setPen(QColor(40, 40, 90));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold));
    // The name sits 20 pixels below an upper room's top, 150 below a lower room's, away from its
    // door.
    painter.drawText(room.area.adjusted(0, above ? 20 : 150, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromLatin1(room.name));
}

// A 14 by 10 socket box centred on the point, with its label 11 pixels to the right.
void drawSocket(QPainter& painter, const QPoint& at, const QString& label)
{
    painter.setPen(QPen(QColor(0, 90, 160), 2));
    painter.setBrush(QColor(200, 225, 255));
    painter.drawRect(at.x() - 7, at.y() - 5, 14, 10);
    painter.drawLine(at.x() - 3, at.y(), at.x() + 3, at.y());
    painter.setPen(QColor(0, 70, 130));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    painter.drawText(at + QPoint(11, 4), label);
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    // Wrong arguments end with 2 before anything is drawn; a failed save ends with 1.
    if (argc != 3) {
        QTextStream(stderr) << "usage: floor_plan SOCKETMAP OUTPUT.bmp\n";
        return 2;
    }
    QImage plan(width, height, QImage::Format_RGB32);
    plan.fill(QColor(225, 225, 220));
    QPainter painter(&plan);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(20, corridorTop, width - 40, corridorBottom - corridorTop), QColor(238, 238, 232));
    for (const Room& room : rooms)
        drawRoom(painter, room);
    painter.setPen(QColor(90, 90, 90));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    painter.drawText(QRect(20, corridorTop, width - 40, corridorBottom - corridorTop), Qt::AlignCenter,
                     QStringLiteral("Corridor - first floor"));

    QFile positions(QString::fromLocal8Bit(argv[1]));
    // A file that cannot be opened leaves the plan without sockets, and it is still saved.
    if (positions.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!positions.atEnd()) {
            const QStringList parts =
                QString::fromLatin1(positions.readLine()).trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (parts.size() == 4 && parts[1] == QLatin1String("0"))
                drawSocket(painter, QPoint(parts[2].toInt(), parts[3].toInt()), parts[0]);
        }
    }
    // The painter is ended before the image it paints on is saved.
    painter.end();
    // A bitmap: the maps dialog offers the "*.bmp" files of the program folder.
    return plan.save(QString::fromLocal8Bit(argv[2]), "BMP") ? 0 : 1;
}

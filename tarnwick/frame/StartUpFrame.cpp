/*
 * Restores the frame's place from the settings, opens archive window 1 inside it, and stores the
 * place again at unload. Settings and size calculations work in twips; pixels come in where
 * widgets are measured, moved or resized. loadFrame merges what readSavedPlacement finds with the
 * frame's current geometry and then derives the shared childWidth and childHeight, so the frame's
 * size has to be final before they are set.
 */
#include "tarnwick/frame/StartUpFrame.h"

#include "platform/Twips.h"
#include "shared/MessageTables.h"
#include "shared/ProgressBar.h"
#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveTexts.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/forms/Placement.h"
#include "tarnwick/frame/Help.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RecentFiles.h"

#include <QCoreApplication>
#include <QMdiSubWindow>

#include <cmath>

namespace {
std::function<void()> programEnd;

const QString position = QLatin1String(Section::Position);

// The number test comes first, so an empty value or text such as "abc" ends here; numericValue
// then decides whether the number fits 16 bits, as 40000 does not.
std::optional<int> readCoordinate(const char *key)
{
    const QString text = readSetting(position, QLatin1String(key));
    bool isNumber = false;
    text.trimmed().toDouble(&isNumber);
    if (!isNumber)
        return std::nullopt;
    const std::optional<qint16> value = numericValue(text);
    return value ? std::optional<int>(*value) : std::nullopt;
}

// Stored as the frame's position and its size without the window manager's decorations, so
// that restoring (before the window is decorated) gives back the same window.
QRect frameTwips(const QWidget &frame)
{
    return Twips::rectFromPixels(QRect(frame.pos(), frame.size()));
}
} // namespace

SavedPlacement readSavedPlacement()
{
    SavedPlacement saved;
    // Height stands for the whole section: while it is empty, values stored for the other three
    // are ignored too, and loadFrame goes on as at a first start.
    if (readSetting(position, QLatin1String(Key::Height)).isEmpty())
        return saved;
    saved.height = readCoordinate(Key::Height);
    saved.width = readCoordinate(Key::Width);
    saved.left = readCoordinate(Key::Left);
    saved.top = readCoordinate(Key::Top);
    return saved;
}

QRect placedGeometry(const QRect &current, const SavedPlacement &saved)
{
    return {saved.left.value_or(current.left()), saved.top.value_or(current.top()),
            saved.width.value_or(current.width()), saved.height.value_or(current.height())};
}

QSize childSizeFor(const QSize &frameTwips)
{
    // A frame of 10000 by 6750 gives 8800 by 5062, since 5062.5 goes to the even neighbour.
    return {int(roundHalfEven(frameTwips.width() * 0.88)),
            int(roundHalfEven(frameTwips.height() * 0.75))};
}

QSize firstStartFrameSize(const QSize &designTwips, const QSize &childTwips)
{
    // The fewest whole pixels whose share (childSizeFor) holds the archive window.
    auto reach = [](int child, double share) {
        // With 15 twips to a pixel, a child 9015 wide needs 9015 / 0.88 = 10244.3 twips, or 682.95
        // pixels; rounded up, that is 683 pixels or 10245 twips.
        return Twips::fromPixels(int(std::ceil(child / share / Twips::PerPixel)));
    };
    return designTwips.expandedTo(
        {reach(childTwips.width(), 0.88), reach(childTwips.height(), 0.75)});
}

QSize archiveWindowDesignSize()
{
    // The archive window's design client area inside the sub-window's own title bar and
    // borders, as the style draws them.
    struct DesignClient : QWidget
    {
        QSize sizeHint() const override { return Twips::sizeToPixels(9015, 5055); }
    };
    QWidget area; // a sub-window has no title bar without a parent
    // The area owns the sub-window, which in turn owns the client, so both go when the area leaves
    // scope.
    auto *probe = new QMdiSubWindow(&area);
    probe->setWidget(new DesignClient);
    probe->ensurePolished();
    return probe->sizeHint();
}

void loadFrame(MDIForm1 &frame)
{
    frame.pBar.setCanvas(frame.pb);
    loadErrorMessages();

    const SavedPlacement saved = readSavedPlacement();
    const QRect placed = placedGeometry(frameTwips(frame), saved);
    frame.move(Twips::pointToPixels(placed.left(), placed.top()));
    frame.resize(Twips::sizeToPixels(placed.width(), placed.height()));
    // Also true when Height holds text but no coordinate is readable; a single readable one is
    // enough to skip the enlarging.
    if (!saved.height && !saved.width && !saved.left && !saved.top) {
        // First start: the design frame is smaller than its own archive window, which would
        // be cut off with a scroll bar.
        const QSize child = archiveWindowDesignSize() * Twips::PerPixel;
        const QSize size = firstStartFrameSize(frameTwips(frame).size(), child);
        frame.resize(Twips::sizeToPixels(size.width(), size.height()));
        fitOnScreenWhenFramed(&frame);
    }

    const QSize child = childSizeFor(frameTwips(frame).size());
    childWidth = child.width();
    childHeight = child.height();
    frame.show();

    resetArchiveWindows();
    Form1 *first = archiveWindow(1);
    // deleteSelected reads the tag back as the active slot, so it has to stay numeric.
    first->setTag(QStringLiteral("1"));
    first->setArchivePath(QString());
    first->setChildSize(childWidth, childHeight);
    first->showWindow();
    if (readSetting(QLatin1String(Section::Preferences), QLatin1String(Key::FullScreen)) ==
        QLatin1String("1")) {
        if (QMdiSubWindow *sub = first->subWindow())
            sub->showMaximized();
    }

    loadActiveOptions();
    connectFrameRecentFiles(frame);
    rebuildRecentMenus();
}

void unloadFrame(MDIForm1 &frame)
{
    // A minimized frame leaves the settings untouched, so the place stored earlier still counts at
    // the next start.
    if (!frame.isMinimized()) {
        const QRect place = frameTwips(frame);
        writeSetting(position, QLatin1String(Key::Height), QString::number(place.height()));
        writeSetting(position, QLatin1String(Key::Width), QString::number(place.width()));
        writeSetting(position, QLatin1String(Key::Left), QString::number(place.left()));
        writeSetting(position, QLatin1String(Key::Top), QString::number(place.top()));
    }
    closeHelp();
    endProgram();
}

void endProgram()
{
    // An empty std::function throws when called, hence the test. QCoreApplication::exit only tells
    // the event loop to leave and then returns.
    if (programEnd)
        programEnd();
    else
        QCoreApplication::exit(0);
}

// Passing an empty function brings the normal exit back.
void setProgramEnd(std::function<void()> end)
{
    programEnd = std::move(end);
}

#include "tarnwick/extract/DragOut.h"

#include "tarnwick/extract/ExtractRequest.h"
#include "tarnwick/extract/PrivateTemp.h"

#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

QMimeData *extractForDrag(Form1 &window, RunReport &report)
{
    const QString privateFolder = privateTempFolder();
    if (privateFolder.isEmpty())
        return nullptr;
    // One folder per drag, so a drag never offers what an earlier one left; the private
    // folder goes with the program's end.
    QTemporaryDir folder(privateFolder + QStringLiteral("drag-XXXXXX"));
    if (!folder.isValid())
        return nullptr;
    folder.setAutoRemove(false);

    ExtractRequest request = requestForSelection(window, folder.path());
    if (!request.wholeArchive && request.entries.isEmpty()) {
        folder.remove();
        return nullptr;
    }
    request.destination = folder.path();
    request.test = false;
    runExtract(request, report);

    const QDir out(folder.path());
    QList<QUrl> urls;
    for (const QString &name :
         out.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        urls.append(QUrl::fromLocalFile(out.filePath(name)));
    if (urls.isEmpty()) {
        folder.remove();
        return nullptr;
    }
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

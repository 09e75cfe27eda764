#pragma once

#include <QByteArray>

#include <zip.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

/// Compresses files to raw deflate on worker threads, ahead of libzip, and hands each file to
/// libzip as a source that yields the data already compressed (with its CRC), so libzip copies
/// it as it is. Small files are compressed whole; large ones in pieces (each by libdeflate on
/// its own) that chain into one stream, so a large file also spreads over the workers. The memory in use is bounded: workers
/// run at most a fixed number of bytes ahead of what libzip has taken.
/// Sources must be read in the order of the files given, as zip_close() does.
class ZipDeflate
{
public:
    struct Input
    {
        QByteArray path; ///< encoded file name
        std::uint64_t size = 0;
        std::time_t mtime = 0;
    };

    /// level: 1 to 9, or 10 for the strongest.
    /// cancelled: polled while a source waits for its data.
    ZipDeflate(std::vector<Input> inputs, int level, int workers, std::function<bool()> cancelled);
    ~ZipDeflate();
    ZipDeflate(const ZipDeflate &) = delete;
    ZipDeflate &operator=(const ZipDeflate &) = delete;

    /// Starts the workers.
    void start();

    /// A new source for file `index`; it refers to this object, which must outlive it.
    zip_source_t *source(std::size_t index, zip_error_t *error);

    /// Called on the reading thread as a file's data is taken: file index, percent.
    std::function<void(std::size_t, int)> onItemProgress;

    struct State; // shared with the sources

private:
    std::unique_ptr<State> d;
};

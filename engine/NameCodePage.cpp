#include "engine/NameCodePage.h"

#include "engine/CentralDirectory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <iconv.h>

namespace {

std::atomic<int> chosen{NameCodePage::Automatic};

// One conversion per thread: an iconv descriptor keeps state and may not be shared.
class Converter
{
public:
    ~Converter() { close(); }

    iconv_t to(int codePage)
    {
        if (codePage != codePage_) {
            close();
            const QByteArray name = "CP" + QByteArray::number(codePage);
            cd_ = iconv_open("UTF-8", name.constData());
            codePage_ = codePage;
        }
        return cd_;
    }

private:
    void close()
    {
        if (cd_ != iconv_t(-1))
            iconv_close(cd_);
        cd_ = iconv_t(-1);
        codePage_ = -1;
    }

    int codePage_ = -1;
    iconv_t cd_ = iconv_t(-1);
};

} // namespace

namespace NameCodePage {

bool isDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

bool isKnown(int codePage)
{
    return codePage == Automatic ||
           std::find(offered.begin(), offered.end(), codePage) != offered.end();
}

int current()
{
    return chosen.load(std::memory_order_relaxed);
}

void set(int codePage)
{
    chosen.store(isKnown(codePage) ? codePage : Automatic, std::memory_order_relaxed);
}

QString decode(const QByteArray &bytes, int codePage)
{
    if (codePage == 437)
        return fromCodePage437(bytes);
    thread_local Converter converter;
    const iconv_t cd = converter.to(codePage);
    if (cd == iconv_t(-1))
        return fromCodePage437(bytes);
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // start from the initial state

    QByteArray utf8;
    char buffer[1024];
    char *in = const_cast<char *>(bytes.constData());
    std::size_t inLeft = std::size_t(bytes.size());
    while (inLeft > 0) {
        char *out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
        utf8.append(buffer, qsizetype(out - buffer));
        if (done != std::size_t(-1) || errno == E2BIG)
            continue;
        // A byte the code page does not map, or a character cut short at the end.
        utf8.append("\xEF\xBF\xBD");
        ++in;
        --inLeft;
    }
    return QString::fromUtf8(utf8);
}

} // namespace NameCodePage

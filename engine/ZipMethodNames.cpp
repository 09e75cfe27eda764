#include "engine/ZipMethodNames.h"

#include "engine/ZipMethod.h"

namespace {
struct MethodName
{
    int method;
    const char *name;
};

constexpr MethodName methodNames[] = {
    {ZipMethod::Stored, "Stored"},     {ZipMethod::Shrunk, "Shrunk"},
    {ZipMethod::Reduced1, "Reduced1"}, {ZipMethod::Reduced2, "Reduced2"},
    {ZipMethod::Reduced3, "Reduced3"}, {ZipMethod::Reduced4, "Reduced4"},
    {ZipMethod::Imploded, "Imploded"}, {ZipMethod::Tokenized, "Tokenized"},
    {ZipMethod::Deflated, "Deflated"}, {ZipMethod::Deflate64, "Deflate64"},
    {ZipMethod::BZip2, "BZip2"},       {ZipMethod::Lzma, "LZMA"},
    {ZipMethod::Zstd, "Zstd"},         {ZipMethod::Xz, "XZ"},
    {ZipMethod::Jpeg, "JPEG"},         {ZipMethod::WavPack, "WavPack"},
    {ZipMethod::Ppmd, "PPMd"},         {ZipMethod::WinZipAes, "AES"},
};
} // namespace

const char *zipMethodName(int method)
{
    for (const MethodName &m : methodNames)
        if (m.method == method)
            return m.name;
    return nullptr;
}

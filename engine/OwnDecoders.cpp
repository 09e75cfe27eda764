#include "engine/OwnDecoders.h"

#include "engine/EntryReader.h"
#include "engine/ZipMethod.h"

bool hasOwnDecoder(std::uint16_t method)
{
    switch (method) {
    case ZipMethod::Shrunk:
    case ZipMethod::Reduced1:
    case ZipMethod::Reduced2:
    case ZipMethod::Reduced3:
    case ZipMethod::Reduced4:
    case ZipMethod::Imploded:
    case ZipMethod::Deflate64:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<EntryReader> makeOwnDecoder(const EncodedData &data)
{
    switch (data.method) {
    case ZipMethod::Shrunk:
        return makeUnshrinkReader(data);
    case ZipMethod::Imploded:
        return makeExplodeReader(data);
    case ZipMethod::Deflate64:
        return makeDeflate64Reader(data);
    default:
        return makeUnreduceReader(data);
    }
}

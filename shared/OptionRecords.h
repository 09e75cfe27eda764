#pragma once

#include <QString>
#include <QtGlobal>

/// The compression level while "Compression" is missing or empty.
inline constexpr qint16 DefaultCompressionLevel = 7;

/// Zip-run options in effect.
struct ZipOptions
{
    qint16 zipAction = 0; ///< 4 add, 1 freshen, 3 update; 0 until one is chosen (never stored)
    qint16 deleteSources = 0;
    qint16 encrypt = 0;
    qint16 encryptMethod = 0; ///< Zip::EncryptionMethod: 0 traditional, 1 AES-256
    qint16 multipleDisks = 0;
    qint64 volumeSize = 0; ///< bytes in each volume of a split set; 0 the diskette's
    qint16 recurseFolders = 0;
    qint16 storeFolderNames = 0;
    qint16 addComment = 0;
    qint16 useTempPath = 0;
    qint16 compressionLevel = DefaultCompressionLevel;
    qint16 shortenNames = 0;
    QString commentText;
    QString password; ///< at most 65 characters
    QString tempPath;
};

/// Extraction options in effect.
struct UnzipOptions
{
    qint16 restore = 0;
    qint16 decrypt = 0;
    qint16 update = 0;
    QString password;
    qint16 askReplace = 0; ///< ask before an existing file is replaced
    int nameCodePage = 0;  ///< NameCodePage: code page of names without the UTF-8 flag; 0 Automatic
};

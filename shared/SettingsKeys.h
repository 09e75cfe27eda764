#pragma once

/// Section names of the settings store.
namespace Section {
inline constexpr char Preferences[] = "Preferences";
inline constexpr char ZipOptions[] = "ZipOptions";
inline constexpr char UnZipOptions[] = "UnZipOptions";
inline constexpr char Position[] = "Position";
inline constexpr char RecentFiles[] = "RecentFiles";
inline constexpr char Path[] = "Path";
} // namespace Section

/// Key names of the settings store, by section.
namespace Key {
// Preferences
inline constexpr char Viewer[] = "Viewer";
inline constexpr char ViewerDefault[] = "Viewer Default";
inline constexpr char FullScreen[] = "Full Screen";
inline constexpr char AutoUnZip[] = "Auto-UnZip";
inline constexpr char Associate[] = "Associate";
inline constexpr char Conversion[] = "Conversion";
inline constexpr char ConversionPath[] = "Conversion Path";
/// Written by the preferences; the self-extractor spells it "Zip2Exe Path". Both address one
/// value, since the store matches names without regard to case.
inline constexpr char Zip2exePath[] = "Zip2exe Path";
inline constexpr char Zip2ExePath[] = "Zip2Exe Path";
inline constexpr char Splash[] = "Splash";
inline constexpr char AlwaysUnZip[] = "Always UnZip";
/// Threads of extraction, test and compression in all three programs; empty or "0" as many as
/// the machine has cores (up to 8 for extraction and test).
inline constexpr char Workers[] = "Workers";
/// Web address opened by "&On-Line Support"; the help contents when it holds none.
inline constexpr char SupportAddress[] = "Support Address";

// ZipOptions
inline constexpr char Delete[] = "Delete";
inline constexpr char Encrypt[] = "Encrypt";
inline constexpr char Multiple[] = "Multiple";
inline constexpr char Recurse[] = "Recurse";
inline constexpr char Store[] = "Store";
inline constexpr char Comment[] = "Comment";
inline constexpr char TempFlag[] = "TempFlag";
inline constexpr char Compression[] = "Compression";
inline constexpr char Shorten[] = "Shorten";
inline constexpr char EncryptCode[] = "EncryptCode";
/// "1" AES-256; anything else traditional encryption.
inline constexpr char EncryptMethod[] = "EncryptMethod";
/// The volume size of a split set as it was shown, such as "1.44 MB"; empty the diskette's.
inline constexpr char VolumeSize[] = "VolumeSize";
inline constexpr char CommentText[] = "CommentText";
inline constexpr char TempPath[] = "TempPath";

// UnZipOptions
inline constexpr char Restore[] = "Restore";
inline constexpr char Decrypt[] = "Decrypt";
inline constexpr char DecryptCode[] = "DecryptCode";
inline constexpr char Update[] = "Update";
inline constexpr char AskReplace[] = "AskReplace";
/// Code page of names stored without the UTF-8 flag: its number, "0" (or empty) Automatic.
inline constexpr char NameCodePage[] = "NameCodePage";

// Position
inline constexpr char Height[] = "Height";
inline constexpr char Width[] = "Width";
inline constexpr char Left[] = "Left";
inline constexpr char Top[] = "Top";

// RecentFiles: "RecentFile1" to "RecentFile4"
inline constexpr char RecentFilePrefix[] = "RecentFile";
inline constexpr int RecentFileCount = 4;

// Path
inline constexpr char Add[] = "Add";
inline constexpr char FileOpen[] = "FileOpen";
inline constexpr char FileNew[] = "FileNew";
} // namespace Key

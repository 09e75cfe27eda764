<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>AddText</name>
    <message>
        <source>No files selected!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read: it is missing, a link to nothing, or you may not read it.

Leave it out and add the other files?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Always</name>
    <message>
        <source>Tarnwick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: #000000;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If no files are selected, ALWAYS unzip the entire file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: #ff0000;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveLock</name>
    <message>
        <source>Waiting for another program to finish with %1...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveText</name>
    <message>
        <source>New Zip File: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> is not a valid Zip file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is currently no ZIP File loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contains </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Extract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Date &amp; Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sends a selected file to your default viewer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens an existing zip file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creates a new zip file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removes files from the current zip file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extracts files from the current zip file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds files to the current zip file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edits a comment in the current zip file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displays path information of the current zip file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLineText</name>
    <message>
        <source>
  --help     print this text and end
  --version  print the version and end
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 [ARCHIVE]
Shows the entries of the ZIP archive ARCHIVE in a window, where they can be
extracted, added to, deleted and tested; when the program is already running,
ARCHIVE opens in its window instead. All arguments together, joined by
blanks, are the archive&apos;s path.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ARCHIVE
Extracts every entry of the ZIP archive ARCHIVE into a folder picked in a
folder dialog, showing the progress in a small window. All arguments
together, joined by blanks, are the archive&apos;s path.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ARCHIVE
Extracts every entry of the ZIP archive ARCHIVE into the folder that holds
it, showing the progress in a small window. All arguments together, joined
by blanks, are the archive&apos;s path.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Comment</name>
    <message>
        <source>Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>#Picture1 { background-color: #c0c0c0; }</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>background-color: #c0c0c0;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: #808080;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: #e0e0e0;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConversionText</name>
    <message>
        <source>Tarnwick cannot find the file VADURO.PIF!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert %1 to PKZIP110 format?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> has been saved as </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EXE already exists!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert &quot;%1&quot; to &quot;%2&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be renamed to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PKZIP.EXE made no new archive; %1 is left as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PKZIP.EXE made no new archive; the former archive is kept as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP2EXE.EXE made no program; %1 was not written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnwick cannot copy %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnwick cannot write %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnwick cannot make a private temporary folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnwick: ZIP2EXE.EXE Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Improper path specified.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeleteText</name>
    <message>
        <source>There are no files selected to delete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the following file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have selected all of the items in ZIP File %1. Do you want to delete this ZIP file from your disk?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File %1 could not be deleted!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to move &quot;%1&quot; to the trash?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to move these %1 items to the trash?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExtractText</name>
    <message>
        <source>There is no file to UnZip.
Would you like to select one now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no problem with the integrity of this archive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must have only one file selected to view.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must first select a file to view.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 - Tarnwick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The viewer could not be started.
%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The viewer could not show the file.
%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No application could open the file.
%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ended with exit code %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ended abnormally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The files have been extracted to
%1

Open this folder?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder could not be opened.
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>File Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comp %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Method</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Zip File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New &amp;Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New Zip File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open Zip File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Rename Zip File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete Zip File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add To Zip File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Extract From Zip File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete From Zip File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fix Corrupted Archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Test Archive Integrity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Zip to EXE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View Selected File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Path Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View/Edit &amp;Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Zip Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;UnZip Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort By &amp;Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort By &amp;Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Original Order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tile &amp;Vertically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tile &amp;Horizontally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Arrange Icons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help Topics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Whats This?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How to &amp;Use Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;On-Line Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Tarnwick</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Form2</name>
    <message>
        <source>Delete Confirmation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the following files?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Form3</name>
    <message>
        <source>Select UnZip Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Form6</name>
    <message>
        <source>About Tarnwick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnwick™ V2.6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: #0000ff;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distributed Exclusively by:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: #0000c0;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnwick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: #ff0000;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Made by the Tarnwick project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormText</name>
    <message>
        <source>Physical Memory Available to Windows:  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> KB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Physical Memory Currently In Use:  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not exist. Do you wish to create it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no files selected for extraction. Would you like to extract the entire contents of &quot;%1&quot; ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password could not be stored protected, so it was not stored. Everything else was saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a volume size. Type a size from 64 KB to 4 GB with its unit, such as 250 KB or 1.5 MB.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrameText</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An action is still running.
Do you want to stop it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Less than 1 min left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1 min left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1 h %2 min left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The help pages cannot be found. Tarnwick looks for them in %1 and in %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Tarnwick Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The support page could not be opened: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MDIForm1</name>
    <message>
        <source>Select &amp;None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;elect All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New &amp;Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MaintenanceText</name>
    <message>
        <source>UNZIP error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnwick: Rename </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> already exists!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be renamed to %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageTables</name>
    <message>
        <source>ZIP error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UNZIP error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This entry uses the %1 method, which %2 cannot read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This entry uses method %1, which %2 cannot read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a file that can be read as an archive.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenNewText</name>
    <message>
        <source>Tarnwick: Open Zip File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnwick: New Zip File Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip Files (*.zip)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Programs (*.exe)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> already exists. Do you want to replace the existing file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> could not be replaced.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordText</name>
    <message>
        <source>&quot;%1&quot; is encrypted. Enter its password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use for every entry of this archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These entries were skipped:
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreferencesText</name>
    <message>
        <source>Invalid Path!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnwick: PKZIP.EXE Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnwick: ZIP2EXE Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tarnwick: Select Browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Programs (*.exe)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UnZip To Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UnZip</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrintText</name>
    <message>
        <source>Tarnwick V2.6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no default printer set up, so the listing cannot be printed.
Set up a printer and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The listing could not be printed.
Check that the printer is ready and try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecentFiles</name>
    <message>
        <source> does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RepairText</name>
    <message>
        <source>Try to repair it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is damaged: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The repaired archive replaces it; the original is kept beside it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep damaged entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive was repaired: %1 recovered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 encrypted, kept without a check (no password was given).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 damaged:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (what could be read is kept as %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its data does not match its CRC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the archive ends inside it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its compressed data is broken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>part of it is on a missing volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its compression method cannot be checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not one entry could be recovered whole (Keep damaged entries keeps what can be read).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The original is kept as %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReplaceText</name>
    <message>
        <source>The file &quot;%1&quot; already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Existing file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File in the archive:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>modified %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpaceText</name>
    <message>
        <source>The files need %1 but only %2 is free on %3. Extract anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EB</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpillText</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Tarnwick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: #0000ff;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>™</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V2.5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>color: #ff0000;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Made by the Tarnwick project.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolbarFaces</name>
    <message>
        <source>New Zip File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UnzipMessage</name>
    <message>
        <source>Unexpected end of zip file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip file structure invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No files to test, UNZIP_EXTRACT, etc.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Index out of bounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error creating output file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error opening archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad CRC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application cancelled operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File skipped, encrypted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File skipped, unknown compression method</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad or missing decrypt code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Busy, can&apos;t enter now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t UNZIP_EXTRACT a Volume ID item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command syntax error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry name outside the destination, skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link target outside the destination, stored as a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry names differ between headers, central name used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry name not usable, skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume missing from a split set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypted or unusually packed entry in a split set, skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry would replace the archive being read, skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These entries have the same name as an earlier one; the later one was kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These entries clash with an earlier file or folder of the same name; the earlier one was kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link target too long, skipped</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZipMessage</name>
    <message>
        <source>Busy, can&apos;t enter now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected end of zip file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip file structure invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal logic error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry too big to split</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid comment format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip file invalid or insufficient memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application cancelled operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary file failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input file read failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing to do!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing or empty zip file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output file write failure, possible disk full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create output file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid control parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not complete operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found or no read permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Multi-Volume control parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Improper usage of Multi-Volume Zip file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive is in use by another program</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmExtended</name>
    <message>
        <source>Tarnwick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmOptions</name>
    <message>
        <source>Zip Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Encrypt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP 2.0 (compatible)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES-256 (strong)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete &amp;Original Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Recurse Directories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Store &amp;Directory Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shorten Long File &amp;Names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Multiple Disk Zip File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specify &amp;Temp Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add comment here.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression Level: Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP - &amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP - &amp;Freshen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP - &amp;Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression Level: None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression Level: Minimal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression Level: Slight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression Level: Moderate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression Level: Great</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression Level: Maximum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add comment here.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmPref</name>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Viewer:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default to associated application.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;MDI Forms Open Full Screen On Load.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Disable Splash Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Associate ZIP Extension With Tarnwick</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Explorer Auto-UnZip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable PKZIP v1.10 &amp;Conversion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path To &amp;ZIP2EXE.EXE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmRecurse</name>
    <message>
        <source>Add to ZIP File: Wildcard Entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmUnzipOpt</name>
    <message>
        <source>UnZip Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use &amp;Decrypt Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Update Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Restore Directory Structure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ask before replacing existing files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code &amp;page of names:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>437 (DOS, United States)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>850 (DOS, Western Europe)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>852 (DOS, Central Europe)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>866 (DOS, Cyrillic)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>932 (Japanese)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>936 (Simplified Chinese)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>949 (Korean)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>950 (Traditional Chinese)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1250 (Windows, Central Europe)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1251 (Windows, Cyrillic)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1252 (Windows, Western Europe)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmZip</name>
    <message>
        <source>Tarnwick - Add Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip File Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files To Be Added:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;Special</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;File(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

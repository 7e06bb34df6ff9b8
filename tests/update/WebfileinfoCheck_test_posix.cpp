// The update check as the user meets it, against a web server on
// 127.0.0.1: the framework's hooks play the user (message boxes, the
// windows that wait, the save dialog, the shell). Releases are signed by the
// maintainer's script with the tests' key; the hostile-update cases play an
// attacker between the program and the maker's site.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <optional>

#include "LocalServer.h"
#include "SigningData.h"
#include "TempDir.h"
#include "framework/Application.h"
#include "framework/Files.h"
#include "framework/MessageBox.h"
#include "framework/SaveDialog.h"
#include "framework/Shell.h"
#include "framework/SysUtils.h"
#include "framework/UserHooks.h"
#include "update/Webfileinfo.h"

namespace {

struct TBox {
  std::string Caption, Text;
  bool operator==(const TBox&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TBox& box) { return out << "[" << box.Caption << "] " << box.Text; }

struct TLaunch {
  std::string File, Parameters;
  bool operator==(const TLaunch&) const = default;
};

std::string Meta(const std::string& name, const std::string& value) {
  return "<META HTTP-EQUIV=\"" + name + "\" CONTENT=\"" + value + "\">\r\n";
}

std::string FileText(const std::string& name) {
  const std::vector<uint8_t> bytes = ReadWholeFile(name);
  return std::string(bytes.begin(), bytes.end());
}

const std::string Package = [] {
  std::string bytes = "MZ";
  for (int i = 0; i < 123454; ++i) bytes += char(i * 7919 % 251);
  return bytes;
}();

// A text as one word of the shell's command line.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What the maintainer signs: the package at the download address and the
// fields below.
struct TRelease {
  std::string Version{};
  std::string Download{};
  std::string Run = "/S /D=C:\\Kaleidon";
  std::string ReadMe{};
  std::string Document{}, DocumentBytes{};  // the read-me document's address and content
  std::string Expires{};                    // empty: the script's default
};

class WebFileInfo_CheckForUpdate : public ::testing::Test {
protected:
  void SetUp() override {
    Application.Title = "Kaleidon";
    const char* tmp = std::getenv("TMPDIR");
    if (tmp) SavedTmpDir = tmp;
    setenv("TMPDIR", Temp.Path().c_str(), 1);
    User.emplace(TUserHooks{
        .Modal = [this](TDialog& dialog) { return PlayUser(dialog); },
        .MessageBox =
            [this](const std::string& text, const std::string& caption, unsigned flags) {
              Boxes.push_back({caption, text});
              if (!(flags & mbYesNo)) return idOK;
              if (Answers.empty()) return idNo;
              const int answer = Answers.front();
              Answers.pop_front();
              return answer;
            },
        .SaveDialog =
            [this](TSaveDialog& dialog) {
              Proposed.push_back(dialog.FileName);
              EXPECT_EQ(dialog.Filter, SaveFilter);
              EXPECT_EQ(dialog.FilterIndex, 1);
              EXPECT_TRUE(dialog.OverwritePrompt);
              EXPECT_TRUE(dialog.PathMustExist);
              if (SaveAs.empty()) return false;
              dialog.FileName = SaveAs;
              dialog.FilterIndex = SaveFilterIndex;
              return true;
            },
        .ShellOpen =
            [this](const std::string& file, const std::string& parameters) {
              Launched.push_back({file, parameters});
              if (FileExists(file)) OpenedText = FileText(file);
              return ShellSucceeds;
            },
    });
    Info.SetURL(Server.URL("/page"));
    Info.InfoTags = ProductPageTags();
    Info.CurrentVersion = "1.0.0.1";
    Info.Verify = uvRequired;
    Info.UpdateKey = PublicKey("public.txt");
    Info.TimeLimit = std::chrono::seconds(1);
    Info.OnReleaseVerified =
        TStringEvent([this](TObject*, const std::string& version) { Verified.push_back(version); });
  }

  void TearDown() override {
    if (SavedTmpDir)
      setenv("TMPDIR", SavedTmpDir->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  // The read-me is read; a window that waits for a request is left to it
  // (or closed by the user at once when CloseWaitWindow is set); the
  // progress window's Cancel is pressed once data came when CancelDownload is.
  int PlayUser(TDialog& dialog) {
    if (auto* readMe = dynamic_cast<TReadMeForm*>(&dialog)) {
      ReadMe.push_back(readMe->Memo1->Text());
      return mrOk;
    }
    auto* progress = dynamic_cast<TWebDlProgress*>(&dialog);
    auto* wait = dynamic_cast<TPleaseWaitForm*>(&dialog);
    Waits.push_back(progress ? progress->lblDownloading->Text() : wait->Label1->Text());
    if (CloseWaitWindow) return mrCancel;
    if (QuitDuringDownload && progress) {
      Application.Terminate();  // as "Exit" does: the window's loop ends as Cancel
      return mrCancel;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dialog.ModalResult() == mrNone && std::chrono::steady_clock::now() < deadline) {
      if (CancelDownload && progress && !progress->lblProgress->Text().empty() && !progress->Cancelled())
        progress->btnCancel->Click();
      Application.HandleMessage();
    }
    EXPECT_NE(dialog.ModalResult(), mrNone) << "the request never ended";
    if (progress) {
      ProgressShown = progress->lblProgress->Text();
      BarShown = progress->pbarProgress->Position();
    }
    return dialog.ModalResult();
  }

  // The META lines of the release, signed by the tests' key.
  std::string Signed(TRelease release) {
    if (release.Download.empty()) release.Download = Server.URL("/files/Setup.exe?from=page");
    Temp.Write("package.bin", Package);
    std::string command = std::string(KALEIDON_SIGN_COMMAND) + " sign --key " +
                          Quoted(std::string(KALEIDON_SIGNING_DATA) + "/key.pem") + " --package " +
                          Quoted(Temp.Join("package.bin")) + " --url " + Quoted(release.Download) + " --version " +
                          Quoted(release.Version) + " --run " + Quoted(release.Run);
    if (!release.ReadMe.empty()) command += " --readme " + Quoted(release.ReadMe);
    if (!release.Document.empty()) {
      Temp.Write("document.bin", release.DocumentBytes);
      command += " --readme-document " + Quoted(release.Document) + " --readme-document-file " +
                 Quoted(Temp.Join("document.bin"));
    }
    if (!release.Expires.empty()) command += " --expires " + Quoted(release.Expires);
    command += " > " + Quoted(Temp.Join("signed.txt"));
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return FileText(Temp.Join("signed.txt"));
  }

  // The product page with the release's lines (and others given), and the package.
  void ServePage(const TRelease& release, const std::string& more = "") {
    ServeRaw(Meta("KDNName", "Kaleidon") + Signed(release) + more);
    Server.Serve("/files/Setup.exe?from=page", {HttpOk(Package)});
  }
  void ServePage(const std::string& version) { ServePage(TRelease{.Version = version}); }
  void ServeRaw(const std::string& lines) {
    Server.Serve("/page", {HttpOk("<HTML><HEAD>\r\n" + lines + "</HEAD></HTML>\r\n")});
  }

  // The user wants the update, saves it as Setup (an .EXE) and installs it.
  void WantUpdate() {
    Answers = {idYes, idYes};
    SaveAs = Temp.Join("Setup");
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const char* name : {"Setup", "Setup.EXE"})
      if (FileExists(Temp.Join(name))) names.push_back(name);
    return names;
  }

  TLocalServer Server;
  TTempDir Temp;
  std::optional<std::string> SavedTmpDir;
  TApplication Application;
  TWebFileInfo Info{nullptr};
  std::vector<TBox> Boxes;
  std::deque<int> Answers;
  std::vector<std::string> Waits;
  std::vector<std::string> ReadMe;
  std::vector<std::string> Proposed;
  std::string SaveAs;
  int SaveFilterIndex = 1;
  std::vector<TLaunch> Launched;
  std::string OpenedText;
  bool ShellSucceeds = true;
  bool CloseWaitWindow = false;
  bool CancelDownload = false;
  bool QuitDuringDownload = false;
  std::string ProgressShown;
  int BarShown = -1;
  std::vector<std::string> Verified;
  std::optional<TUserHooksScope> User;  // the user as the test plays it
};

const TBox NoUpdate{"No Update Found", "There is no update available."};

TBox DownloadError(const std::string& error) {
  return {"Download Error", "Error occurred while downloading update.\rError: \"" + error + ".\""};
}

TBox ConnectionError(const std::string& error) {
  return {"Connection Error", "Could not retrieve version information from the Internet.\rError: \"" + error + ".\""};
}

const TBox ReadMeOffer{
    "Update Available",
    "Current version is 1.0.0.1.\rVersion 1.0.1.0 is available.\rWould you like to view the ReadMe file?"};
const TBox DownloadOffer{"Update Available",
                         "Current version is 1.0.0.1.\rVersion 1.0.1.0 is available.\rDownload the update?"};
const TBox InstallOffer{"Install Update", "Do you want to install the update now?\rThis will close Kaleidon."};

}  // namespace

TEST_F(WebFileInfo_CheckForUpdate, SameVersionIsNoUpdateAndThePageIsNotFetchedAgain) {
  ServePage("1.0.0.1");
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, (std::vector<TBox>{NoUpdate, NoUpdate}));
  EXPECT_EQ(Waits, std::vector<std::string>{"Checking For Update..."});
  EXPECT_EQ(Server.Requested(), std::vector<std::string>{"/page"});
  EXPECT_TRUE(Info.Active());
  EXPECT_EQ(Info.ProductName(), "Kaleidon");
}

TEST_F(WebFileInfo_CheckForUpdate, NewerVersionShowsTheReadMeThenSavesVerifiesAndLaunchesThePackage) {
  ServePage(TRelease{.Version = "1.0.1.0", .ReadMe = Server.URL("/readme.txt")});
  Server.Serve("/readme.txt", {HttpOk("What is new:\nmore pictures\r\nfewer bugs")});
  Answers = {idYes, idYes, idYes};
  SaveAs = Temp.Join("Setup");
  EXPECT_TRUE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, (std::vector<TBox>{ReadMeOffer, DownloadOffer, InstallOffer}));
  EXPECT_EQ(ReadMe, std::vector<std::string>{"What is new:\r\nmore pictures\r\nfewer bugs"});
  EXPECT_EQ(Waits, (std::vector<std::string>{"Checking For Update...", "Retrieving ReadMe...", "Downloading Update"}));
  EXPECT_EQ(Proposed, std::vector<std::string>{"Setup.exe"});
  EXPECT_EQ(FileText(Temp.Join("Setup.EXE")), Package);
  EXPECT_EQ(Launched, (std::vector<TLaunch>{{Temp.Join("Setup.EXE"), "/S /D=C:\\Kaleidon"}}));
  EXPECT_EQ(ProgressShown, "123,456 of 123,456 bytes received.");
  EXPECT_EQ(BarShown, 100);
  EXPECT_TRUE(Application.Terminated());
  EXPECT_EQ(Verified, std::vector<std::string>{"1.0.1.0"});
}

TEST_F(WebFileInfo_CheckForUpdate, WithoutExitDuringUpdateTheProgramGoesOn) {
  ServePage("1.0.1.0");
  Info.SetOptions({wfioRunUpdate});
  Answers = {idYes, idYes};
  SaveAs = Temp.Join("Setup.exe");
  EXPECT_TRUE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, (std::vector<TBox>{DownloadOffer, {"Install Update", "Do you want to install the update now?"}}));
  EXPECT_EQ(Launched.size(), 1u);
  EXPECT_FALSE(Application.Terminated());
}

TEST_F(WebFileInfo_CheckForUpdate, NoDownloadAndNoSaveMeanNothingIsFetched) {
  ServePage("1.0.1.0");
  Answers = {idNo};
  EXPECT_FALSE(Info.CheckForUpdate());
  Answers = {idYes};
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Proposed.size(), 1u);
  EXPECT_EQ(Server.Requested(), std::vector<std::string>{"/page"});
  EXPECT_TRUE(Launched.empty());
}

TEST_F(WebFileInfo_CheckForUpdate, PageNotFoundShowsTheStatusThenTheConnectionError) {
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, (std::vector<TBox>{{"Kaleidon", "404"}, ConnectionError("Not Found")}));
  EXPECT_EQ(Info.LastError(), "Not Found");
  EXPECT_FALSE(Info.Active());
}

TEST_F(WebFileInfo_CheckForUpdate, RefusedPortIsAConnectionError) {
  Info.SetURL("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/page");
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, (std::vector<TBox>{{"Kaleidon", "404"}, ConnectionError("Connection refused (Error #10061)")}));
}

TEST_F(WebFileInfo_CheckForUpdate, WithoutAPageUpdatesAreOff) {
  TWebFileInfo info(nullptr);
  info.InfoTags = ProductPageTags();
  EXPECT_FALSE(info.CheckForUpdate());
  info.SetURL(Server.URL("/page"));
  info.InfoTags = TWfiTags();
  info.InfoTags.AuthorEMailTag = "AuthorEmail";
  EXPECT_FALSE(info.CheckForUpdate());
  const std::string unknown = "Could not retrieve version information from the Internet.\rError unknown.";
  EXPECT_EQ(
      Boxes,
      (std::vector<TBox>{
          {"Missing Home URL", "Can not retrieve version information\rbecause no home url was provided."},
          {"Connection Error", unknown},
          {"Missing Tag Information", "Can not retrieve version information\rbecause no tag information was provided."},
          {"Connection Error", unknown}}));
  EXPECT_TRUE(Server.Requested().empty());
}

TEST_F(WebFileInfo_CheckForUpdate, PageOverOneMebibyteIsAConnectionError) {
  Server.Serve("/page", {HttpOk(std::string(MaxInfoPageBytes + 1, ' '))});
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes.back(), ConnectionError("Update information larger than 1048576 bytes"));
}

TEST_F(WebFileInfo_CheckForUpdate, RedirectTagsAreFollowedButNeverBack) {
  Info.Verify = uvWhenPresent;
  Server.Serve("/page", {HttpOk(Meta("KDNRedirect", Server.URL("/second")) + Meta("KDNVersion", "9.0"))});
  Server.Serve("/second", {HttpOk(Meta("KDNVersion", "1.0.0.1"))});
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, std::vector<TBox>{NoUpdate});
  EXPECT_EQ(Waits, std::vector<std::string>(2, "Checking For Update..."));  // one window, shown for each page

  Server.Serve("/second", {HttpOk(Meta("KDNRedirect", Server.URL("/page")))});
  Info.SetActive(false);
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes.back(), ConnectionError("The update information redirects back to " + Server.URL("/page")));
  EXPECT_EQ(Info.RedirectURL(), "");
  EXPECT_FALSE(Info.Active());
}

TEST_F(WebFileInfo_CheckForUpdate, ClosingTheWaitWindowAbortsTheRequestAndANewCheckWorks) {
  Server.Serve("/page", {"HTTP/1.0 200 OK\r\n", true});
  CloseWaitWindow = true;
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, (std::vector<TBox>{{"Kaleidon", "404"}, ConnectionError("Connection aborted on request")}));
  CloseWaitWindow = false;
  ServePage("1.0.0.1");
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes.back(), NoUpdate);
}

TEST_F(WebFileInfo_CheckForUpdate, TruncatedPackageIsADownloadErrorAndLeavesNoFile) {
  ServePage("1.0.1.0");
  Server.Serve("/files/Setup.exe?from=page", {HttpOk(Package).substr(0, 60000)});
  WantUpdate();
  EXPECT_FALSE(Info.CheckForUpdate());
  const size_t header = HttpOk(Package).size() - Package.size();
  EXPECT_EQ(Boxes.back(),
            DownloadError("Document truncated: " + std::to_string(60000 - header) + " of 123456 bytes received"));
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(Launched.empty());
}

TEST_F(WebFileInfo_CheckForUpdate, ServerThatStopsSendingIsADownloadErrorWithinTheTimeLimit) {
  ServePage("1.0.1.0");
  Server.Serve("/files/Setup.exe?from=page", {HttpOk(Package).substr(0, 60000), true});
  WantUpdate();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(Boxes.back(), DownloadError("Connection timed out"));
  EXPECT_TRUE(Files().empty());
}

TEST_F(WebFileInfo_CheckForUpdate, CancelDuringTheDownloadIsADownloadError) {
  ServePage("1.0.1.0");
  Server.Serve("/files/Setup.exe?from=page", {HttpOk(Package).substr(0, 60000), true});
  WantUpdate();
  CancelDownload = true;
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes.back(), DownloadError("Connection aborted on request"));
  EXPECT_TRUE(Files().empty());
}

TEST_F(WebFileInfo_CheckForUpdate, QuitDuringTheDownloadEndsTheCheckWithoutAnotherWord) {
  ServePage("1.0.1.0");
  Server.Serve("/files/Setup.exe?from=page", {HttpOk(Package).substr(0, 60000), true});
  WantUpdate();
  QuitDuringDownload = true;
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, std::vector<TBox>{DownloadOffer});
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(Launched.empty());
}

TEST_F(WebFileInfo_CheckForUpdate, PackageWhoseSha256DiffersIsDeletedAndNotOffered) {
  ServePage("1.0.1.0");
  std::string other = Package;
  other.back() ^= 1;
  Server.Serve("/files/Setup.exe?from=page", {HttpOk(other)});
  WantUpdate();
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes.back(), DownloadError("The downloaded file's SHA-256 does not match the update's"));
  EXPECT_TRUE(Files().empty());
}

TEST_F(WebFileInfo_CheckForUpdate, VersionWithFewerPartsIsComparedWithZerosForThem) {
  for (const auto& [current, offered] : {std::pair{"1.0.0.1", "1"}, std::pair{"1.2.0.0", "1.2"}}) {
    Info.CurrentVersion = current;
    Info.SetActive(false);
    ServePage(offered);
    WantUpdate();
    EXPECT_FALSE(Info.CheckForUpdate());
    EXPECT_EQ(Boxes.back(), NoUpdate) << offered;
  }
  EXPECT_EQ(Boxes.size(), 2u);
  EXPECT_TRUE(Proposed.empty());
}

TEST_F(WebFileInfo_CheckForUpdate, FileThatCannotBeCreatedIsADownloadError) {
  ServePage("1.0.1.0");
  WantUpdate();
  SaveAs = Temp.Join("no such folder/Setup.exe");
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes.back(), DownloadError("Cannot create file " + SaveAs));
}

TEST_F(WebFileInfo_CheckForUpdate, NameThatGetsItsExtensionIsAskedAboutWhenItExists) {
  ServePage("1.0.1.0");
  Temp.Write("Setup.EXE", "the user's own");
  WantUpdate();
  Answers = {idYes, idNo};
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes.back(), (TBox{"File Exists", "The file " + Temp.Join("Setup.EXE") +
                                                   " already exists.\rDo you want to overwrite it?"}));
  EXPECT_EQ(FileText(Temp.Join("Setup.EXE")), "the user's own");

  SaveFilterIndex = 3;  // "All Files": the name stays as typed
  Answers = {idYes, idNo};
  EXPECT_TRUE(Info.CheckForUpdate());
  EXPECT_EQ(FileText(Temp.Join("Setup")), Package);
}

TEST_F(WebFileInfo_CheckForUpdate, LaunchThatFailsIsReportedAndTheProgramGoesOn) {
  ServePage("1.0.1.0");
  WantUpdate();
  Answers = {idYes, idYes};
  ShellSucceeds = false;
  EXPECT_TRUE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes.back(), (TBox{"Error", "Can not start program."}));
  EXPECT_FALSE(Application.Terminated());
}

TEST_F(WebFileInfo_CheckForUpdate, ReadMeDocumentIsOpenedFromAFolderOfItsOwnUnderItsOwnName) {
  ServePage(TRelease{.Version = "1.0.1.0",
                     .ReadMe = Server.URL("/readme.txt"),
                     .Document = Server.URL("/docs/con.TXT?v=2"),
                     .DocumentBytes = "notes"});
  Server.Serve("/docs/con.TXT?v=2", {HttpOk("notes")});
  Answers = {idYes, idNo};
  EXPECT_FALSE(Info.CheckForUpdate());
  ASSERT_EQ(Launched.size(), 1u);
  const std::string& opened = Launched[0].File;
  EXPECT_EQ(ExtractFileName(opened), "ReadMe.txt");
  EXPECT_EQ(ExtractFilePath(ExtractFilePath(opened).substr(0, ExtractFilePath(opened).size() - 1)),
            TemporaryDirectory());
  EXPECT_EQ(OpenedText, "notes");
  EXPECT_EQ(Launched[0].Parameters, "");
  EXPECT_TRUE(ReadMe.empty());
  EXPECT_EQ(Boxes, (std::vector<TBox>{ReadMeOffer, DownloadOffer}));
}

TEST_F(WebFileInfo_CheckForUpdate, ReadMeThatIsNoDocumentIsNotOpenedAndThePlainOneFollows) {
  ServePage(TRelease{.Version = "1.0.1.0",
                     .ReadMe = Server.URL("/readme.txt"),
                     .Document = Server.URL("/readme.exe"),
                     .DocumentBytes = "MZ"});
  Server.Serve("/readme.txt", {HttpOk("plain")});
  Answers = {idYes, idNo};
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, (std::vector<TBox>{ReadMeOffer,
                                      {"Error",
                                       "Could not retrieve the read-me: It is not a text, web page, RTF or PDF "
                                       "document"},
                                      DownloadOffer}));
  EXPECT_EQ(ReadMe, std::vector<std::string>{"plain"});
  EXPECT_TRUE(Launched.empty());
  EXPECT_EQ(Server.Requested(), (std::vector<std::string>{"/page", "/readme.txt"}));
}

// The signed release names its package at 127.0.0.1:8080; the test's server
// answers for that address as a proxy.
class WebFileInfo_SignedUpdate : public WebFileInfo_CheckForUpdate {
protected:
  void SetUp() override {
    WebFileInfo_CheckForUpdate::SetUp();
    const std::string port = Server.URL("").substr(std::string("http://127.0.0.1:").size());
    Info.ProxyHost = "127.0.0.1";
    Info.ProxyPort = std::stoi(port);
    Info.SetURL("http://updates.invalid/page");
    Server.Serve("http://updates.invalid/page", {HttpOk(SigningFile("release.html"))});
    const std::vector<uint8_t> package = SignedPackage();
    Server.Serve("http://127.0.0.1/releases/Kaleidon-Setup.exe", {HttpOk(std::string(package.begin(), package.end()))});
    WantUpdate();
  }
};

TEST_F(WebFileInfo_SignedUpdate, SignedPackageIsLaunchedWithTheSignedParameters) {
  EXPECT_TRUE(Info.CheckForUpdate());
  EXPECT_EQ(Launched, (std::vector<TLaunch>{{Temp.Join("Setup.EXE"), "/S /D=C:\\Programme\\Kaléidon"}}));
}

TEST_F(WebFileInfo_SignedUpdate, SignatureOfAnotherKeyIsRefusedBeforeAnyQuestion) {
  Info.UpdateKey = PublicKey("other-public.txt");
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, std::vector<TBox>{ConnectionError("The update's signature does not match")});
  EXPECT_EQ(Server.Requested(), std::vector<std::string>{"http://updates.invalid/page"});
}

TEST_F(WebFileInfo_SignedUpdate, SignatureOfTheTextWithoutItsLabelIsRefused) {
  Server.Serve("http://updates.invalid/page", {HttpOk(SigningFile("release-unlabelled.html"))});
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, std::vector<TBox>{ConnectionError("The update's signature does not match")});
}

TEST_F(WebFileInfo_SignedUpdate, PackageOfAnotherSizeIsRefusedAtItsHeader) {
  Server.Serve("http://127.0.0.1/releases/Kaleidon-Setup.exe", {HttpOk(Package)});
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes.back(), DownloadError("Content-Length 123456 is not the expected " +
                                        std::to_string(SignedPackage().size()) + " bytes"));
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(Launched.empty());
}

TEST_F(WebFileInfo_SignedUpdate, UnsignedPageIsRefusedBeforeAnyQuestion) {
  Server.Serve("http://updates.invalid/page",
               {HttpOk(Meta("KDNVersion", "1.0.1.0") +
                       Meta("KDNDownload", "http://127.0.0.1:8080/releases/Kaleidon-Setup.exe"))});
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, std::vector<TBox>{ConnectionError("The update has no SHA-256 (KDNSHA256)")});
}

// The attacker stands between the program and the maker's site: nothing it
// chooses may be shown, fetched, opened, launched or kept, and the user
// sees why.
using WebFileInfo_HostileUpdate = WebFileInfo_CheckForUpdate;

TEST_F(WebFileInfo_HostileUpdate, UnsignedPageLeadsToNothing) {
  ServeRaw(Meta("KDNVersion", "9.0.0.0") + Meta("KDNDownload", Server.URL("/evil.exe")) +
           Meta("KDNReadme", Server.URL("/readme.txt")) + Meta("KDNReadmeExt", Server.URL("/evil.rtf")));
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, std::vector<TBox>{ConnectionError("The update has no SHA-256 (KDNSHA256)")});
  EXPECT_EQ(Server.Requested(), std::vector<std::string>{"/page"});
  EXPECT_TRUE(Proposed.empty());
  EXPECT_EQ(Info.ProductReadMeExt(), "");
}

TEST_F(WebFileInfo_HostileUpdate, LineInjectedIntoASignedPageFailsItsSignature) {
  ServeRaw(Signed(TRelease{.Version = "1.0.1.0"}) + Meta("KDNReadmeExt", Server.URL("/evil.rtf")));
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, std::vector<TBox>{ConnectionError("The update's signature does not match")});
  EXPECT_EQ(Server.Requested(), std::vector<std::string>{"/page"});
  EXPECT_TRUE(Launched.empty());
}

TEST_F(WebFileInfo_HostileUpdate, UnsignedRedirectIsNotFollowed) {
  ServeRaw(Meta("KDNRedirect", Server.URL("/elsewhere")));
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, std::vector<TBox>{ConnectionError("The update has no expiry date (KDNExpires)")});
  EXPECT_EQ(Server.Requested(), std::vector<std::string>{"/page"});
}

TEST_F(WebFileInfo_HostileUpdate, ReadMeDocumentOtherThanTheSignedOneIsNotOpened) {
  ServePage(TRelease{.Version = "1.0.1.0",
                     .ReadMe = Server.URL("/readme.txt"),
                     .Document = Server.URL("/notes.rtf"),
                     .DocumentBytes = "{\\rtf1 notes}"});
  Server.Serve("/notes.rtf", {HttpOk("{\\rtf1 the attacker's}")});
  Server.Serve("/readme.txt", {HttpOk("plain")});
  Answers = {idYes, idNo};
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, (std::vector<TBox>{ReadMeOffer,
                                      {"Error",
                                       "Could not retrieve the read-me: The downloaded read-me's SHA-256 "
                                       "does not match the update's"},
                                      DownloadOffer}));
  EXPECT_EQ(ReadMe, std::vector<std::string>{"plain"});
  EXPECT_TRUE(Launched.empty());
}

TEST_F(WebFileInfo_HostileUpdate, EndlessPackageIsCutOffAtItsSignedSize) {
  ServePage("1.0.1.0");
  Server.Serve("/files/Setup.exe?from=page", {"HTTP/1.0 200 OK\r\n\r\n" + Package, false, true});
  WantUpdate();
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes.back(), DownloadError("Document larger than 123456 bytes"));
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(Launched.empty());
}

TEST_F(WebFileInfo_HostileUpdate, ExpiredReleaseIsRefused) {
  ServePage(TRelease{.Version = "1.0.1.0", .Expires = "2020-01-01T00:00:00Z"});
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, std::vector<TBox>{ConnectionError("The update information expired on 2020-01-01T00:00:00Z")});
}

TEST_F(WebFileInfo_HostileUpdate, OlderReleaseIsRefusedOnceANewerOneVerified) {
  ServePage("1.0.2.0");
  Answers = {idNo};
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Verified, std::vector<std::string>{"1.0.2.0"});
  ServePage("1.0.1.0");
  Info.SetActive(false);
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes.back(), ConnectionError("Version 1.0.1.0 is older than version 1.0.2.0 offered before"));
  EXPECT_EQ(Verified, std::vector<std::string>{"1.0.2.0"});
}

TEST_F(WebFileInfo_HostileUpdate, BuildWithoutAKeyReportsTheUpdateButNeverDownloadsIt) {
  Info.UpdateKey.clear();
  Info.Verify = uvWhenPresent;
  ServeRaw(Meta("KDNVersion", "1.0.1.0") + Meta("KDNDownload", Server.URL("/files/Setup.exe?from=page")));
  WantUpdate();
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, (std::vector<TBox>{{"Update Available",
                                       "Current version is 1.0.0.1.\rVersion 1.0.1.0 is available.\rThis copy of "
                                       "Kaleidon cannot verify updates, so it does not download them."}}));
  EXPECT_TRUE(Proposed.empty());
  EXPECT_EQ(Server.Requested(), std::vector<std::string>{"/page"});
}

TEST_F(WebFileInfo_HostileUpdate, CredentialsOfThePageStayWithItsOrigin) {
  TLocalServer other;
  Info.SetURL("http://kaleidon:secret@127.0.0.1:" + Server.URL("").substr(17) + "/page");
  ServePage(TRelease{.Version = "1.0.1.0", .Download = other.URL("/Setup.exe"), .ReadMe = Server.URL("/readme.txt")});
  Server.Serve("/readme.txt", {HttpOk("plain")});
  other.Serve("/Setup.exe", {HttpOk(Package)});
  Answers = {idYes, idYes, idNo};
  SaveAs = Temp.Join("Setup");
  EXPECT_TRUE(Info.CheckForUpdate());
  const std::string authorization = "Authorization: Basic a2FsZWlkb246c2VjcmV0";
  for (const std::string& head : Server.RequestHeads()) EXPECT_NE(head.find(authorization), std::string::npos);
  ASSERT_EQ(other.RequestHeads().size(), 1u);
  EXPECT_EQ(other.RequestHeads()[0].find("Authorization"), std::string::npos);
}

TEST_F(WebFileInfo_HostileUpdate, InterimStatusIsAFailure) {
  Server.Serve("/page", {"HTTP/1.0 101 Switching Protocols\r\n\r\n" + Signed(TRelease{.Version = "1.0.1.0"})});
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_EQ(Boxes, (std::vector<TBox>{{"Kaleidon", "101"}, ConnectionError("Switching Protocols")}));
}

TEST_F(WebFileInfo_HostileUpdate, PageThatTricklesEndsWithinItsOverallLimit) {
  Server.Serve("/page", {"HTTP/1.0 200 OK\r\n\r\n<HTML>", false, false, 200});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Info.CheckForUpdate());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_EQ(Boxes.back(), ConnectionError("Connection timed out"));
}

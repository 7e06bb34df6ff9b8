#include "net/Httpprot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeSocket.h"
#include "framework/Application.h"
#include "framework/Streams.h"

namespace {

// What one request came to, for comparing runs.
struct TOutcome {
  int Status = 0;
  std::string Reason;
  uint16_t Error = 0xFFFF;
  std::string Body;
  std::vector<std::string> Headers;
  std::string DocumentName;
  int64_t Received = 0;
  bool operator==(const TOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TOutcome& o) {
  return out << o.Status << " '" << o.Reason << "' error " << o.Error << " body " << o.Body.size() << " bytes";
}

// A client over a fake network delivering each response in pieces.
class THttpRun {
public:
  explicit THttpRun(size_t pieceSize = 1 << 20) {
    auto socket = std::make_unique<TFakeSocket>(pieceSize);
    Net = socket.get();
    Client = std::make_unique<THttpCli>(nullptr, std::move(socket));
    Client->ReceiveStream = &Body;
    Client->OnDocData = TDocDataEvent([this](TObject*, const void*, int) { ++Blocks; });
    Client->OnRequestDone = TRequestDone([this](TObject*, THttpRequest, uint16_t error) {
      Done = true;
      Outcome.Error = error;
    });
  }
  using TRequestDone = THttpRequestDone;

  void Reply(const std::string& bytes, bool closeAfter = true) { Net->Replies.push_back({bytes, closeAfter}); }

  // Runs one GET of the address to its end; time limits need the wait.
  TOutcome Get(const std::string& url) {
    Client->URL = url;
    Done = false;
    Client->GetASync();
    for (int spins = 0; !Done && spins < 100000; ++spins) Application.HandleMessage();
    EXPECT_TRUE(Done) << url;
    const auto& data = Body.Data();
    Outcome.Status = Client->StatusCode();
    Outcome.Reason = Client->ReasonPhrase();
    Outcome.Body.assign(data.begin(), data.end());
    Outcome.Headers = Client->ReceivedHeaders();
    Outcome.DocumentName = Client->DocumentName();
    Outcome.Received = Client->ReceivedBytes();
    return Outcome;
  }

  TApplication Application;
  TMemoryStream Body;
  TFakeSocket* Net;
  std::unique_ptr<THttpCli> Client;
  TOutcome Outcome;
  bool Done = false;
  int Blocks = 0;
};

const std::string Doc = "<html><body>Kaleidon 1.2.0.5</body></html>\n";

// Responses of every kind, well-formed and not.
const std::vector<std::vector<std::string>> Exchanges = {
    {"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(Doc.size()) + "\r\nContent-Type: Text/HTML\r\n\r\n" + Doc},
    {"HTTP/1.1 200 OK\r\nServer: test\r\n\r\n" + Doc + Doc},
    {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n0123456789 and more"},
    {"<HTML>\r\n<BODY>no header</BODY>\r\n</HTML>\r\n"},
    {"HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot here!"},
    {"HTTP/1.0 302 Found\r\nLocation: ../final?x=1\r\nContent-Length: 3\r\n\r\nold", "HTTP/1.0 200 OK\r\n\r\n" + Doc},
    {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort"},
    {"HTTP/1.0 2x0 OK\r\n\r\n" + Doc},
    {"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"},
    {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!"},
    {"HTTP/1.0 200 OK\r\nX-Long: " + std::string(9000, 'x') + "\r\n\r\n" + Doc},
    {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n"},
    {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"},
};

TOutcome Fetch(const std::vector<std::string>& exchange, size_t pieceSize) {
  THttpRun run(pieceSize);
  for (const auto& reply : exchange) run.Reply(reply);
  return run.Get("http://example.test/dir/page.htm");
}

}  // namespace

TEST(THttpCli_Receive, SameOutcomeWholeAndInPiecesOfOneAndSevenBytes) {
  for (const auto& exchange : Exchanges) {
    const TOutcome whole = Fetch(exchange, 1 << 20);
    EXPECT_EQ(Fetch(exchange, 1), whole) << exchange[0].substr(0, 40);
    EXPECT_EQ(Fetch(exchange, 7), whole) << exchange[0].substr(0, 40);
  }
}

TEST(THttpCli_Receive, DocumentWithContentLengthEndsWithItsLastByte) {
  const TOutcome o = Fetch(Exchanges[0], 7);
  EXPECT_EQ(o.Status, 200);
  EXPECT_EQ(o.Reason, "OK");
  EXPECT_EQ(o.Error, 0);
  EXPECT_EQ(o.Body, Doc);
  EXPECT_EQ(Fetch(Exchanges[2], 1).Body, "0123456789");
}

TEST(THttpCli_Receive, BodyWithoutContentLengthEndsWhenTheServerCloses) {
  THttpRun run(7);
  run.Reply(Exchanges[1][0]);
  const TOutcome o = run.Get("http://example.test/");
  EXPECT_EQ(o.Body, Doc + Doc);
  EXPECT_EQ(o.Received, int64_t(2 * Doc.size()));
  EXPECT_EQ(run.Client->ContentType(), "");
  EXPECT_EQ(o.DocumentName, "document.htm");
}

TEST(THttpCli_Receive, ReplyStartingWithHtmlTagIsAllBody) {
  const TOutcome o = Fetch(Exchanges[3], 1 << 20);
  EXPECT_EQ(o.Status, 0);
  EXPECT_EQ(o.Error, 0);
  EXPECT_EQ(o.Body, Exchanges[3][0]);
}

TEST(THttpCli_Receive, ServerErrorStatusEndsAfterTheStatusLine) {
  const TOutcome o = Fetch(Exchanges[4], 1 << 20);
  EXPECT_EQ(o.Status, 404);
  EXPECT_EQ(o.Reason, "Not Found");
  EXPECT_EQ(o.Error, 0);
  EXPECT_EQ(o.Headers, std::vector<std::string>{"HTTP/1.0 404 Not Found"});
  EXPECT_EQ(o.Body, "");
}

TEST(THttpCli_Receive, MalformedResponsesEndWithTheirError) {
  const struct {
    size_t Exchange;
    uint16_t Error;
    const char* Reason;
  } cases[] = {
      {6, httperrTruncated, "Document truncated: 5 of 100 bytes received"},
      {7, httperrBadStatusLine, "Bad status line"},
      {8, httperrTransferEncoding, "Transfer-Encoding not supported"},
      {9, httperrBadContentLength, "Conflicting Content-Length"},
      {10, httperrLineTooLong, "HTTP line too long"},
      {11, httperrHeaderIncomplete, "Connection closed before the header ended"},
  };
  for (const auto& c : cases) {
    const TOutcome o = Fetch(Exchanges[c.Exchange], 7);
    EXPECT_EQ(o.Status, 404) << c.Reason;
    EXPECT_EQ(o.Reason, c.Reason);
    EXPECT_EQ(o.Error, c.Error) << c.Reason;
  }
}

TEST(THttpCli_Receive, ReasonPhraseIsCutTo200Bytes) {
  THttpRun run;
  run.Reply("HTTP/1.0 200 " + std::string(500, 'r') + "\r\n\r\nbody");
  EXPECT_EQ(run.Get("http://example.test/").Reason, std::string(200, 'r'));
}

TEST(THttpCli_Receive, HeadersOver64KiBEndTheRequest) {
  std::string reply = "HTTP/1.0 200 OK\r\n";
  for (int i = 0; i < 100; ++i) reply += "X-Filler: " + std::string(1000, 'f') + "\r\n";
  THttpRun run(4096);
  run.Reply(reply + "\r\nbody");
  const TOutcome o = run.Get("http://example.test/");
  EXPECT_EQ(o.Reason, "HTTP header too long");
  EXPECT_EQ(o.Error, httperrHeaderTooLong);
}

TEST(THttpCli_Request, DirectRequestCarriesPathAndHostWithoutPort) {
  THttpRun run;
  run.Reply(Exchanges[0][0]);
  const TOutcome o = run.Get("http://example.test:8080/dir/page?q=1");
  EXPECT_EQ(run.Net->LookedUp, std::vector<std::string>{"example.test"});
  EXPECT_EQ(run.Net->ConnectedPorts, std::vector<std::string>{"8080"});
  EXPECT_EQ(run.Net->Requests[0], "GET /dir/page?q=1 HTTP/1.0\r\nHost: example.test\r\n\r\n");
  EXPECT_EQ(o.DocumentName, "page");
}

TEST(THttpCli_Request, ProxyRequestCarriesTheAbsoluteAddress) {
  THttpRun run;
  run.Client->Proxy = "proxy.test";
  run.Client->ProxyPort = "3128";
  run.Reply(Exchanges[0][0]);
  run.Get("http://example.test:8080/a b/");
  EXPECT_EQ(run.Net->LookedUp, std::vector<std::string>{"proxy.test"});
  EXPECT_EQ(run.Net->ConnectedPorts, std::vector<std::string>{"3128"});
  EXPECT_EQ(run.Net->Requests[0], "GET http://example.test/a%20b/ HTTP/1.0\r\nHost: example.test\r\n\r\n");
  EXPECT_EQ(run.Client->DocumentName(), "a b");
}

TEST(THttpCli_Request, AddressesThatCannotBeRequestedAreRefusedWithoutConnecting) {
  const struct {
    const char* Url;
    const char* Reason;
  } cases[] = {
      {"http://example.test/a\r\nX-Injected: 1", "Invalid URL: control character"},
      {"http://example.test:0/", "Invalid URL: bad port number"},
      {"http://example.test:65536/", "Invalid URL: bad port number"},
      {"http:///nohost", "Invalid URL: bad host name"},
      {"ftp://example.test/", "Invalid URL: protocol other than http"},
  };
  for (const auto& c : cases) {
    THttpRun run;
    const TOutcome o = run.Get(c.Url);
    EXPECT_EQ(o.Reason, c.Reason) << c.Url;
    EXPECT_EQ(o.Error, httperrBadURL);
    EXPECT_TRUE(run.Net->Requests.empty());
  }
}

TEST(THttpCli_Request, BusyWhileARequestRuns) {
  THttpRun run;
  run.Reply(Exchanges[0][0]);
  run.Client->URL = "http://example.test/";
  run.Client->GetASync();
  try {
    run.Client->GetASync();
    FAIL() << "no exception";
  } catch (const EHttpException& e) {
    EXPECT_EQ(e.Message(), "HTTP component is busy");
    EXPECT_EQ(e.Code(), httperrBusy);
  }
}

TEST(THttpCli_Request, NextRequestStartsAfterAFailure) {
  THttpRun run(7);
  run.Reply(Exchanges[10][0]);
  run.Reply(Exchanges[0][0]);
  EXPECT_EQ(run.Get("http://example.test/").Error, httperrLineTooLong);
  run.Body = TMemoryStream();
  const TOutcome o = run.Get("http://example.test/");
  EXPECT_EQ(o.Error, 0);
  EXPECT_EQ(o.Body, Doc);
}

TEST(THttpCli_Location, RelativeLocationIsResolvedAndOnlyTheLastBodyDelivered) {
  THttpRun run(7);
  for (const auto& reply : Exchanges[5]) run.Reply(reply);
  const TOutcome o = run.Get("http://example.test/dir/sub/page");
  ASSERT_EQ(run.Net->Requests.size(), 2u);
  EXPECT_EQ(run.Net->Requests[1], "GET /dir/final?x=1 HTTP/1.0\r\nHost: example.test\r\n\r\n");
  EXPECT_EQ(o.Status, 200);
  EXPECT_EQ(o.Body, Doc);
  EXPECT_EQ(o.Headers.front(), "HTTP/1.0 302 Found");
}

TEST(THttpCli_Location, AbsoluteLocationGoesToItsServerAndPort80WithoutOne) {
  THttpRun run;
  run.Reply("HTTP/1.0 301 Moved\r\nLocation: http://other.test/new\r\n\r\n");
  run.Reply("HTTP/1.0 200 OK\r\n\r\nmoved");
  const TOutcome o = run.Get("http://example.test:8080/old");
  EXPECT_EQ(run.Net->LookedUp, (std::vector<std::string>{"example.test", "other.test"}));
  EXPECT_EQ(run.Net->ConnectedPorts, (std::vector<std::string>{"8080", "80"}));
  EXPECT_EQ(run.Net->Requests[1], "GET /new HTTP/1.0\r\nHost: other.test\r\n\r\n");
  EXPECT_EQ(o.Body, "moved");
}

TEST(THttpCli_Location, ChainsEndAfterTenLoopsAtOnceOtherSchemesRefused) {
  const struct {
    int Hops;
    const char* Location;
    const char* Reason;
  } cases[] = {
      {10, nullptr, nullptr},
      {11, nullptr, "Too many redirections"},
      {1, "/start", "Too many redirections"},
      {1, "", "Too many redirections"},
      {1, "https://example.test/", "Invalid redirection: protocol other than http"},
  };
  for (const auto& c : cases) {
    THttpRun run;
    for (int i = 0; i < c.Hops; ++i) {
      const std::string to = c.Location ? c.Location : "/hop" + std::to_string(i + 1);
      run.Reply("HTTP/1.0 307 Temporary Redirect\r\nLocation: " + to + "\r\n\r\n");
    }
    run.Reply("HTTP/1.0 200 OK\r\n\r\nend");
    const TOutcome o = run.Get("http://example.test/start");
    EXPECT_EQ(o.Reason, c.Reason ? c.Reason : "OK") << c.Hops;
    EXPECT_EQ(o.Body, c.Reason ? "" : "end");
  }
}

TEST(THttpCli_Credentials, SentOnlyToTheAddressesOriginAndForgottenAfterTheRequest) {
  THttpRun run;
  run.Reply("HTTP/1.0 302 Found\r\nLocation: /same\r\n\r\n");
  run.Reply("HTTP/1.0 302 Found\r\nLocation: http://other.test/\r\n\r\n");
  run.Reply("HTTP/1.0 200 OK\r\n\r\nthere");
  run.Reply("HTTP/1.0 200 OK\r\n\r\nagain");
  run.Get("http://user:secret@example.test/");
  run.Get("http://example.test/");
  const std::string authorization = "Authorization: Basic dXNlcjpzZWNyZXQ=\r\n";
  ASSERT_EQ(run.Net->Requests.size(), 4u);
  EXPECT_NE(run.Net->Requests[0].find(authorization), std::string::npos);
  EXPECT_NE(run.Net->Requests[1].find(authorization), std::string::npos);
  EXPECT_EQ(run.Net->Requests[2], "GET / HTTP/1.0\r\nHost: other.test\r\n\r\n");
  EXPECT_EQ(run.Net->Requests[3], "GET / HTTP/1.0\r\nHost: example.test\r\n\r\n");
}

TEST(THttpCli_ExpectedBodyLength, DocumentOfAnotherLengthIsRefusedAndNeverWrittenPastIt) {
  const struct {
    std::string Reply;
    const char* Reason;
    size_t Written;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n0123456789", "OK", 10},
      {"HTTP/1.0 200 OK\r\n\r\n0123456789", "OK", 10},
      {"HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\n0123456789a", "Content-Length 11 is not the expected 10 bytes", 0},
      {"HTTP/1.0 200 OK\r\n\r\n0123456789" + std::string(100000, 'x'), "Document larger than 10 bytes", 10},
      {"HTTP/1.0 200 OK\r\n\r\n01234", "Document truncated: 5 of 10 bytes received", 5},
  };
  for (const auto& c : cases) {
    THttpRun run(7);
    run.Client->ExpectedBodyLength = 10;
    run.Reply(c.Reply);
    const TOutcome o = run.Get("http://example.test/");
    EXPECT_EQ(o.Reason, c.Reason);
    EXPECT_LE(o.Body.size(), c.Written) << c.Reason;
  }
}

TEST(THttpCli_TimeLimit, BodyThatNeverEndsEndsWithTheRequestsLimit) {
  THttpRun run(1);
  run.Client->RequestTimeLimit = std::chrono::milliseconds(200);
  run.Reply("HTTP/1.0 200 OK\r\n\r\nmore to come", false);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run.Get("http://example.test/").Reason, "Connection timed out");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(THttpCli_Location, LocationOfAStatusThatDoesNotRedirectIsIgnored) {
  THttpRun run;
  run.Reply("HTTP/1.0 201 Created\r\nLocation: /elsewhere\r\n\r\ncreated");
  EXPECT_EQ(run.Get("http://example.test/").Body, "created");
  EXPECT_EQ(run.Net->Requests.size(), 1u);
}

TEST(THttpCli_Failure, LookupFailureAndRefusedConnection) {
  {
    THttpRun run;
    run.Client->Proxy = "";
    run.Net->AnswerLookups = false;
    run.Client->URL = "http://example.test/";
    run.Client->GetASync();
    run.Net->OnDnsLookupDone(run.Net, 11001);
    for (int i = 0; i < 10 && !run.Done; ++i) run.Application.ProcessMessages();
    EXPECT_EQ(run.Client->StatusCode(), 404);
    EXPECT_EQ(run.Client->ReasonPhrase(), "can't resolve hostname to IP address");
    EXPECT_EQ(run.Outcome.Error, 0);
  }
  THttpRun run;
  run.Net->ConnectError = 10061;
  const TOutcome o = run.Get("http://example.test/");
  EXPECT_EQ(o.Status, 404);
  EXPECT_EQ(o.Reason, "Connection refused (Error #10061)");
}

TEST(THttpCli_Abort, AbortDuringTheLookupEndsWithErrorThreeWithoutConnecting) {
  THttpRun run;
  run.Net->AnswerLookups = false;
  run.Client->URL = "http://example.test/";
  run.Client->GetASync();
  EXPECT_EQ(run.Client->State(), httpDnsLookup);
  run.Client->Abort();
  for (int i = 0; i < 10 && !run.Done; ++i) run.Application.ProcessMessages();
  EXPECT_TRUE(run.Done);
  EXPECT_EQ(run.Outcome.Error, httperrAborted);
  EXPECT_EQ(run.Client->StatusCode(), 404);
  EXPECT_EQ(run.Client->ReasonPhrase(), "Connection aborted on request");
  EXPECT_EQ(run.Net->Cancels, 1);
  EXPECT_TRUE(run.Net->ConnectedPorts.empty());
  EXPECT_EQ(run.Client->State(), httpReady);
}

TEST(THttpCli_TimeLimit, SilentServerEndsTheRequestWithinTheLimit) {
  THttpRun run;
  run.Client->ResponseTimeLimit = std::chrono::milliseconds(100);
  run.Reply("", false);
  const auto start = std::chrono::steady_clock::now();
  const TOutcome o = run.Get("http://example.test/");
  EXPECT_EQ(o.Reason, "Connection timed out");
  EXPECT_EQ(o.Error, 10060);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(THttpCli_TimeLimit, HeaderThatNeverEndsEndsTheRequest) {
  THttpRun run(1);
  run.Client->HeaderTimeLimit = std::chrono::milliseconds(100);
  run.Reply("HTTP/1.0 200 OK\r\nX-Slow: ", false);
  EXPECT_EQ(run.Get("http://example.test/").Reason, "Connection timed out");
}

TEST(THttpCli_Encode, Base64UUEncodeAndPosn) {
  EXPECT_EQ(EncodeStr(encBase64, "Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ(EncodeStr(encMime, "ab"), "YWI=");
  EXPECT_EQ(EncodeStr(encUUEncode, "Cat"), "#0V%T");
  EXPECT_EQ(Posn("/", "http://host/dir/file.zip", -1), 16);
  EXPECT_EQ(Posn("/", "file.zip", -1), 0);
}

TEST(THttpCli_Get, WaitsInTheMessageLoopAndRaisesForAServerError) {
  THttpRun run(7);
  run.Reply(Exchanges[0][0]);
  run.Reply(Exchanges[4][0]);
  run.Client->URL = "http://example.test/";
  run.Client->Get();
  EXPECT_EQ(run.Client->State(), httpReady);
  EXPECT_EQ(std::string(run.Body.Data().begin(), run.Body.Data().end()), Doc);
  try {
    run.Client->Get();
    FAIL() << "no exception";
  } catch (const EHttpException& e) {
    EXPECT_EQ(e.Message(), "Not Found");
    EXPECT_EQ(e.Code(), 404);
  }
}

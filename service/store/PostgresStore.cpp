#include "store/PostgresStore.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <array>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include <pqxx/connection>
#include <pqxx/except>
#include <pqxx/nontransaction>
#include <pqxx/notification>
#include <pqxx/prepared_statement>
#include <pqxx/result>

#include "core/RemoteErrors.h"
#include "store/Schema.h"

namespace kelwelld {

// One statement parameter, already in PostgreSQL's text form.
struct PostgresParameter {
  bool null = true;
  std::string text;
};

} // namespace kelwelld

namespace pqxx {

template <>
struct string_traits<kelwelld::PostgresParameter> {
  static constexpr const char* name() noexcept { return "kelwelld::PostgresParameter"; }
  static constexpr bool has_null() noexcept { return true; }
  static bool is_null(const kelwelld::PostgresParameter& p) { return p.null; }
  static kelwelld::PostgresParameter null() { return {}; }
  static void from_string(const char text[], kelwelld::PostgresParameter& p) { p = {false, text}; }
  static std::string to_string(const kelwelld::PostgresParameter& p) { return p.text; }
};

} // namespace pqxx

namespace kelwelld {

namespace {

// Every process on a database takes this lock to change the schema, so that
// processes starting together do not create the same table twice.
constexpr long long schemaLockKey = 0x6b656c57656c6cLL;

// SQLSTATEs of a write that lost a race with another process's write.
bool isConflictState(const std::string& state) {
  return state == "40001" /* serialization_failure */ || state == "40P01" /* deadlock_detected */;
}

std::string realText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The value of each hex digit; -1 for any other character.
const std::array<signed char, 256>& hexDigits() {
  static const std::array<signed char, 256> table = [] {
    std::array<signed char, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) t['a' + i] = t['A' + i] = static_cast<signed char>(10 + i);
    return t;
  }();
  return table;
}

// bytea travels as text in hex form: "\x" and two digits a byte.
std::string hexOfBytes(const void* data, std::size_t bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text(2 + 2 * bytes, '\0');
  text[0] = '\\';
  text[1] = 'x';
  const auto* in = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < bytes; ++i) {
    text[2 + 2 * i] = digits[in[i] >> 4];
    text[3 + 2 * i] = digits[in[i] & 15];
  }
  return text;
}

// Decodes up to bytes of a bytea's hex text into into; the number decoded,
// or nullopt when the text is not hex.
std::optional<std::size_t> bytesOfHex(const char* text, std::size_t size, void* into, std::size_t bytes) {
  if (size < 2 || text[0] != '\\' || text[1] != 'x' || size % 2) return std::nullopt;
  const std::size_t available = (size - 2) / 2;
  const std::size_t n = std::min(available, bytes);
  auto* out = static_cast<unsigned char*>(into);
  const auto& digits = hexDigits();
  const auto* in = reinterpret_cast<const unsigned char*>(text) + 2;
  int bad = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int high = digits[in[2 * i]], low = digits[in[2 * i + 1]];
    bad |= high | low;   // negative once any digit was not one
    out[i] = static_cast<unsigned char>(static_cast<unsigned>(high) << 4 | static_cast<unsigned>(low));
  }
  if (bad < 0) return std::nullopt;
  return n;
}

} // namespace

std::string postgresDialect(const std::string& sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int parameter = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {   // a literal or a quoted name, copied whole
      const std::size_t end = sql.find(c, i + 1);
      const std::size_t stop = end == std::string::npos ? sql.size() : end + 1;
      out.append(sql, i, stop - i);
      i = stop - 1;
    } else if (c == '?') {
      out += "$" + std::to_string(++parameter);
    } else if ((c == 'L' || c == 'l') && sql.compare(i, 4, "LIKE") == 0 &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(sql[i - 1])) || sql[i - 1] == '_')) &&
               (i + 4 == sql.size() ||
                !(std::isalnum(static_cast<unsigned char>(sql[i + 4])) || sql[i + 4] == '_'))) {
      out += "ILIKE";
      i += 3;
    } else {
      out += c;
    }
  }
  return out;
}

std::string withoutPassword(const std::string& url) {
  std::string shown = url;
  // postgresql://user:secret@host -> postgresql://user:***@host
  const auto scheme = shown.find("://");
  if (scheme != std::string::npos) {
    const auto at = shown.find('@', scheme + 3);
    const auto slash = shown.find('/', scheme + 3);
    const auto colon = shown.find(':', scheme + 3);
    if (at != std::string::npos && (slash == std::string::npos || at < slash) && colon != std::string::npos &&
        colon < at)
      shown.replace(colon + 1, at - colon - 1, "***");
  }
  // ...?password=secret&... -> password=***
  for (auto key = shown.find("password="); key != std::string::npos; key = shown.find("password=", key + 1)) {
    const auto value = key + std::strlen("password=");
    const auto end = shown.find('&', value);
    shown.replace(value, (end == std::string::npos ? shown.size() : end) - value, "***");
  }
  return shown;
}

// One connection to the database with the statements it keeps prepared.
// Statements run one at a time; BEGIN/COMMIT are the store's own SQL.
class PostgresConnection : public Connection {
public:
  PostgresConnection(const std::string& url, const std::string& shown) {
    try {
      m_connection = std::make_unique<pqxx::connection>(url);
      // A connection that broke is never quietly reopened: a write in
      // progress would go on outside its transaction. The store opens a
      // new one at the next lease instead.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
      m_connection->inhibit_reactivation(true);
#pragma GCC diagnostic pop
    } catch (const std::exception& e) {
      throwStore("Could not open the store " + quoted(shown), e.what());
    }
    // "already exists, skipping" and the like are not for the service's log.
    execute("SET client_min_messages TO warning", "Could not configure the store " + quoted(shown));
  }

  bool broken() const { return m_broken || !m_connection->is_open(); }

  // Runs one statement with its parameters: prepared once and kept when
  // name is not empty.
  pqxx::result run(const std::string& name, const std::string& sql, const std::vector<PostgresParameter>& parameters,
                   const std::string& attempted) {
    try {
      pqxx::nontransaction work(*m_connection);
      if (name.empty()) return work.exec_params(sql, pqxx::prepare::make_dynamic_params(parameters));
      return work.exec_prepared(name, pqxx::prepare::make_dynamic_params(parameters));
    } catch (const pqxx::broken_connection& e) {
      m_broken = true;
      throwStore(attempted, std::string("the connection to the database was lost: ") + e.what());
    } catch (const pqxx::transaction_rollback& e) {
      throwStore(attempted, conflictText(e.what()));
    } catch (const pqxx::sql_error& e) {
      if (isConflictState(e.sqlstate()))
        throwStore(attempted, conflictText(e.what()));
      throwStore(attempted, trimmed(e.what()));
    } catch (const pqxx::failure& e) {
      m_broken = true;
      throwStore(attempted, trimmed(e.what()));
    }
  }

  std::unique_ptr<Cursor> prepare(const std::string& sql, Caching caching) override;

  void execute(const std::string& sql, const std::string& attempted) override { run("", sql, {}, attempted); }

  void ensureTable(const TableDefinition& table, const std::string& attempted) override {
    lockSchema(attempted);
    static const ColumnSpelling postgres{"BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY",
                                         "TEXT NOT NULL DEFAULT ''", "BIGINT", "DOUBLE PRECISION", "BYTEA NOT NULL"};
    const std::vector<std::string> statements = createTableStatements(table, postgres);
    execute(statements.front(), attempted);
    // Sample chunks are floats, which do not compress: kept out of line
    // uncompressed, a range of one is read without the rest of it.
    for (const TableDefinition::Column& column : table.columns)
      if (column.type == ColumnType::Blob)
        execute("ALTER TABLE " + table.name + " ALTER COLUMN " + column.name + " SET STORAGE EXTERNAL", attempted);
    for (std::size_t i = 1; i < statements.size(); ++i) execute(statements[i], attempted);
  }


  void writeBlob(const char* table, const char* column, long long row, std::size_t offset, const void* data,
                 std::size_t bytes, const std::string& attempted) override {
    const std::string sql = std::string("UPDATE ") + table + " SET " + column + " = overlay(" + column +
                            " PLACING $1::bytea FROM $2::integer) WHERE id = $3";
    const auto result = run(kept(sql), sql,
                            {{false, hexOfBytes(data, bytes)}, {false, std::to_string(offset + 1)},
                             {false, std::to_string(row)}},
                            attempted);
    if (result.affected_rows() != 1) throwStore(attempted, "the blob is missing");
  }

  void readBlob(const char* table, const char* column, long long row, std::size_t offset, void* into,
                std::size_t bytes, const std::string& attempted) override {
    const std::string sql =
        std::string("SELECT substring(") + column + " FROM $1::integer FOR $2::integer) FROM " + table + " WHERE id = $3";
    const auto result = run(kept(sql), sql,
                            {{false, std::to_string(offset + 1)}, {false, std::to_string(bytes)},
                             {false, std::to_string(row)}},
                            attempted);
    if (result.empty()) throwStore(attempted, "the blob is missing");
    const pqxx::field field = result[0][0];
    const auto read = bytesOfHex(field.c_str(), field.size(), into, bytes);
    if (!read || *read != bytes) throwStore(attempted, "the blob is shorter than the read");
  }

  std::size_t blobBytes(const char* table, const char* column, long long row,
                        const std::string& attempted) override {
    const std::string sql = std::string("SELECT octet_length(") + column + ") FROM " + table + " WHERE id = $1";
    const auto result = run(kept(sql), sql, {{false, std::to_string(row)}}, attempted);
    if (result.empty() || result[0][0].is_null()) throwStore(attempted, "the blob is missing");
    return static_cast<std::size_t>(std::strtoull(result[0][0].c_str(), nullptr, 10));
  }

  // REPEATABLE READ: a write that would overwrite what another process
  // committed after this one began fails instead (see isConflictState).
  void begin(const std::string& attempted) override {
    execute("BEGIN ISOLATION LEVEL REPEATABLE READ", attempted);
  }
  void beginSchemaChange(const std::string& attempted) override {
    execute("BEGIN", attempted);
    lockSchema(attempted);
  }
  void commit(const std::string& attempted) override { execute("COMMIT", attempted); }
  void rollback() noexcept override {
    try {
      if (!broken()) execute("ROLLBACK", "Could not roll back a write");
    } catch (...) {
      m_broken = true;   // a connection in an unknown state is not reused
    }
  }

  // The name a kept statement is prepared under; prepares it the first time.
  std::string kept(const std::string& sql) {
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) return found->second;
    const std::string name = "s" + std::to_string(m_statements.size() + 1);
    m_connection->prepare(name, sql);
    m_statements.emplace(sql, name);
    return name;
  }

private:
  void lockSchema(const std::string& attempted) {
    execute("SELECT pg_advisory_xact_lock(" + std::to_string(schemaLockKey) + ")", attempted);
  }

  static std::string conflictText(const std::string& engineText) {
    return std::string(kelwelld::conflictDetail) + " (" + trimmed(engineText) + ")";
  }

  static std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
  }

  std::unique_ptr<pqxx::connection> m_connection;
  bool m_broken = false;
  std::map<std::string, std::string> m_statements;   // SQL text -> prepared name
};

namespace {

class PostgresCursor : public Cursor {
public:
  PostgresCursor(PostgresConnection& connection, std::string name, std::string sql)
      : m_connection(connection), m_name(std::move(name)), m_sql(std::move(sql)) {}

  void bindText(int index, const std::string& value) override { slot(index) = {false, value}; }
  void bindInteger(int index, long long value) override { slot(index) = {false, std::to_string(value)}; }
  void bindReal(int index, double value) override { slot(index) = {false, realText(value)}; }
  void bindNull(int index) override { slot(index) = {}; }
  void bindBlob(int index, const void* data, std::size_t bytes) override {
    slot(index) = {false, hexOfBytes(data, bytes)};
  }

  bool step() override {
    if (!m_ran) {
      m_result = m_connection.run(m_name, m_sql, m_parameters, m_attempted);
      m_ran = true;
      m_row = 0;
    } else if (m_row < m_result.size()) {
      ++m_row;
    }
    return m_row < m_result.size();
  }

  bool isNull(int column) const override { return field(column).is_null(); }
  std::string text(int column) const override {
    const pqxx::field f = field(column);
    return std::string(f.c_str(), f.size());
  }
  long long integer(int column) const override { return std::strtoll(field(column).c_str(), nullptr, 10); }
  double real(int column) const override { return std::strtod(field(column).c_str(), nullptr); }
  std::size_t blob(int column, void* into, std::size_t bytes) const override {
    const pqxx::field f = field(column);
    if (f.is_null()) return 0;
    const auto read = bytesOfHex(f.c_str(), f.size(), into, bytes);
    if (!read) throwStore(m_attempted, "a blob came back in a form the service does not read");
    return *read;
  }
  void describe(const std::string& attempted) override { m_attempted = attempted; }

private:
  PostgresParameter& slot(int index) {
    const auto at = static_cast<std::size_t>(index);
    if (index < 1) throwStore(m_attempted, "a statement parameter counts from 1");
    if (m_parameters.size() < at) m_parameters.resize(at);
    return m_parameters[at - 1];
  }
  pqxx::field field(int column) const { return m_result[static_cast<pqxx::row::size_type>(m_row)][column]; }

  PostgresConnection& m_connection;
  std::string m_name;
  std::string m_sql;
  std::vector<PostgresParameter> m_parameters;
  pqxx::result m_result;
  std::size_t m_row = 0;
  bool m_ran = false;
  std::string m_attempted = "Could not access the store";
};

} // namespace

std::unique_ptr<Cursor> PostgresConnection::prepare(const std::string& sql, Caching caching) {
  const std::string translated = postgresDialect(sql);
  std::string name;
  if (caching == Caching::Kept) {
    try {
      name = kept(translated);
    } catch (const std::exception& e) {
      throwStore("Could not prepare a statement of the store", e.what());
    }
  }
  return std::make_unique<PostgresCursor>(*this, name, translated);
}

// ------------------------------------------------------------- PostgresStore

PostgresStore::PostgresStore(const std::string& url) : m_url(url), m_shown(withoutPassword(url)) {
  m_writer = connect();
  std::string database = "kelwell";
  {
    auto query = m_writer->prepare("SELECT current_database(), current_schema()", Caching::Once);
    query->describe("Could not read the database name of the store " + quoted(m_shown));
    if (query->step()) {
      database = query->text(0);
      m_channelName = "kelwell changes " + query->text(1);
    }
  }
  std::lock_guard<std::mutex> lock(m_writerMutex);
  m_name = migrateStore(*m_writer, m_shown, database);
}

PostgresStore::~PostgresStore() = default;

std::unique_ptr<PostgresConnection> PostgresStore::connect() const {
  return std::make_unique<PostgresConnection>(m_url, m_shown);
}

Lease PostgresStore::leaseWriter() {
  std::unique_lock<std::mutex> lock(m_writerMutex);
  // A writer whose connection broke (the database restarted) is replaced.
  if (m_writer->broken()) m_writer = connect();
  lock.release();
  return Lease(m_writer.get(), [this](Connection*) { m_writerMutex.unlock(); });
}

Lease PostgresStore::leaseReader() {
  std::unique_ptr<PostgresConnection> connection;
  {
    std::lock_guard<std::mutex> lock(m_poolMutex);
    while (!connection && !m_idleReaders.empty()) {
      connection = std::move(m_idleReaders.back());
      m_idleReaders.pop_back();
      if (connection->broken()) connection.reset();
    }
  }
  // Opened outside the pool's lock: connecting waits on the network.
  if (!connection) connection = connect();
  return Lease(connection.release(), [this](Connection* done) {
    std::unique_ptr<PostgresConnection> returned(static_cast<PostgresConnection*>(done));
    if (returned->broken()) return;
    std::lock_guard<std::mutex> lock(m_poolMutex);
    m_idleReaders.push_back(std::move(returned));
  });
}

// ----------------------------------------------------------- PostgresChannel

namespace {

// NOTIFY carries at most 8000 bytes.
constexpr std::size_t longestNotification = 7900;

// LISTEN on a connection of its own, NOTIFY on another. Each message starts
// with this process's token, so the listener skips what the process sent.
class PostgresChannel : public StoreChannel {
public:
  PostgresChannel(std::string url, std::string shown, std::string channel)
      : m_url(std::move(url)), m_shown(std::move(shown)), m_channel(std::move(channel)) {
    std::random_device random;
    m_token = std::to_string(random()) + std::to_string(random()) + "\n";
  }

  ~PostgresChannel() override {
    m_stopping = true;
    if (m_listener.joinable()) m_listener.join();
  }

  void send(const std::string& message) override {
    const std::string payload = m_token + message;
    if (payload.size() > longestNotification) {
      std::cerr << "kelwelld: a change of " << payload.size()
                << " bytes is too long to reach the other service processes\n";
      return;
    }
    std::lock_guard<std::mutex> lock(m_sendMutex);
    try {
      if (!m_sender || !m_sender->is_open()) m_sender = std::make_unique<pqxx::connection>(m_url);
      pqxx::nontransaction work(*m_sender);
      work.exec_params("SELECT pg_notify($1, $2)", m_channel, payload);
    } catch (const std::exception& e) {
      m_sender.reset();
      std::cerr << "kelwelld: a change did not reach the other service processes: " << e.what() << "\n";
    }
  }

  void listen(std::function<void(const std::string&)> receive) override {
    m_receive = std::move(receive);
    m_listener = std::thread([this] { run(); });
  }

private:
  class Receiver : public pqxx::notification_receiver {
  public:
    Receiver(pqxx::connection_base& connection, const std::string& channel, PostgresChannel& owner)
        : pqxx::notification_receiver(connection, channel), m_owner(owner) {}
    void operator()(const std::string& payload, int) override { m_owner.received(payload); }

  private:
    PostgresChannel& m_owner;
  };

  void received(const std::string& payload) {
    if (payload.compare(0, m_token.size(), m_token) == 0) return;   // this process's own
    const auto newline = payload.find('\n');
    if (newline == std::string::npos) return;
    m_receive(payload.substr(newline + 1));
  }

  // Listens until stopped; a lost connection is opened again (what was sent
  // meanwhile does not reach this process's subscribers: logged).
  void run() {
    bool reported = false;
    while (!m_stopping) {
      try {
        pqxx::connection connection(m_url);
        Receiver receiver(connection, m_channel, *this);
        connection.get_notifs();
        if (reported) std::cerr << "kelwelld: listening to the other service processes again\n";
        reported = false;
        while (!m_stopping) connection.await_notification(0, 200000);
      } catch (const std::exception& e) {
        if (!reported)
          std::cerr << "kelwelld: lost the changes of the other service processes on " << m_shown << ": "
                    << e.what() << "\n";
        reported = true;
        for (int i = 0; i < 10 && !m_stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
  }

  const std::string m_url, m_shown, m_channel;
  std::string m_token;
  std::mutex m_sendMutex;
  std::unique_ptr<pqxx::connection> m_sender;
  std::function<void(const std::string&)> m_receive;
  std::atomic<bool> m_stopping{false};
  std::thread m_listener;
};

} // namespace

std::unique_ptr<StoreChannel> PostgresStore::openChannel() {
  return std::make_unique<PostgresChannel>(m_url, m_shown, m_channelName);
}

// ------------------------------------------------------------------ openStore

bool isPostgresLocation(const std::string& location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

} // namespace kelwelld

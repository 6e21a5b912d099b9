// Sends COUNT SNMPv2c linkDown traps from SOURCE to TARGET, each with the ifIndex of one of
// four ports and its sequence number; prints how many went. Without INTERVAL (or with 0) as
// fast as the socket takes them, else one every INTERVAL microseconds; with TIMES, the send
// time of each trap (microseconds since the epoch) goes there, one a line.
// Usage: trap_burst_sender SOURCE TARGET COUNT COMMUNITY [INTERVAL [TIMES]]
//        (TARGET e.g. udp:127.0.0.1:11162)
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

bool addVar(netsnmp_pdu* pdu, const char* name, char type, const std::string& value)
{
    oid parsed[MAX_OID_LEN];
    size_t length = MAX_OID_LEN;
    return snmp_parse_oid(name, parsed, &length) && snmp_add_var(pdu, parsed, length, type, value.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || argc > 7) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET COUNT COMMUNITY [INTERVAL [TIMES]]\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[3]);
    const long interval = argc > 5 ? std::atol(argv[5]) : 0;
    std::FILE* times = argc > 6 ? std::fopen(argv[6], "w") : nullptr;
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_CLIENT_ADDR, argv[1]);
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIBDIRS, "/nonexistent");
    init_snmp("trap_burst_sender");

    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.version = SNMP_VERSION_2c;
    settings.peername = argv[2];
    settings.community = reinterpret_cast<u_char*>(argv[4]);
    settings.community_len = std::char_traits<char>::length(argv[4]);
    netsnmp_session* session = snmp_open(&settings);
    if (!session) {
        snmp_perror("trap_burst_sender");
        return 1;
    }
    int sent = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int number = 0; number < count; ++number) {
        if (interval > 0)
            std::this_thread::sleep_until(start + std::chrono::microseconds(interval * number));
        netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_TRAP2);
        const std::string port = std::to_string(number % 4 + 1);
        if (!addVar(pdu, ".1.3.6.1.2.1.1.3.0", 't', std::to_string(number))
            || !addVar(pdu, ".1.3.6.1.6.3.1.1.4.1.0", 'o', ".1.3.6.1.6.3.1.1.5.3")
            || !addVar(pdu, (".1.3.6.1.2.1.2.2.1.1." + port).c_str(), 'i', port)
            || !addVar(pdu, ".1.3.6.1.4.1.99999.1.0", 'i', std::to_string(number))) {
            snmp_free_pdu(pdu);
            continue;
        }
        if (snmp_send(session, pdu)) {
            ++sent;
            if (times)
                std::fprintf(times, "%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::system_clock::now().time_since_epoch()).count()));
        } else {
            snmp_free_pdu(pdu);
        }
    }
    snmp_close(session);
    if (times)
        std::fclose(times);
    std::printf("%d\n", sent);
    return sent == count ? 0 : 1;
}

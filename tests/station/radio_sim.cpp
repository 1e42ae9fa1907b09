// A transceiver on a serial device, for trying the logger by hand and for the desktop test: an
// Icom CI-V radio (every frame comes back first, as on the shared CI-V line; reads of frequency
// and mode are answered, the set-frequency frame tunes it) or a Kenwood radio ("FA;", "MD;").
//
// Usage: radio_sim icom <address, hexadecimal> <device> <frequencies> <mode byte>
//        radio_sim kenwood <device> <frequencies> <mode digit>
// Frequencies in 100 Hz, separated by commas: the radio starts on the first, and each SIGUSR1
// turns its dial to the next, as an operator would. Each request and each change of frequency is
// written to standard output. Runs until it is terminated or the device goes away.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t turns = 0;

void TurnTheDial(int)
{
    turns = turns + 1;
}

int Bcd(unsigned char byte)
{
    return (byte >> 4) * 10 + (byte & 0x0F);
}

unsigned char ToBcd(int value)
{
    return static_cast<unsigned char>(((value / 10) % 10) << 4 | (value % 10));
}

bool Send(int fd, const std::string &bytes)
{
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

int Usage()
{
    std::fprintf(stderr, "usage: radio_sim icom <address> <device> <frequency> <mode>\n"
                         "       radio_sim kenwood <device> <frequency> <mode digit>\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return Usage();
    const bool icom = std::string(argv[1]) == "icom";
    if ((icom && argc != 6) || (!icom && argc != 5))
        return Usage();
    const int address = icom ? int(std::strtol(argv[2], nullptr, 16)) : 0;
    const char *device = argv[icom ? 3 : 2];
    std::vector<long> dial;
    for (char *p = argv[icom ? 4 : 3]; *p;) {
        dial.push_back(std::strtol(p, &p, 10));
        if (*p == ',')
            ++p;
        else if (*p)
            return Usage();
    }
    if (dial.empty())
        return Usage();
    long frequency = dial.front();
    std::sig_atomic_t turned = 0;
    struct sigaction action = {};
    action.sa_handler = TurnTheDial; // no SA_RESTART: a turn interrupts the waiting read
    sigaction(SIGUSR1, &action, nullptr);
    const int mode = int(std::strtol(argv[icom ? 5 : 4], nullptr, 16));
    const int fd = open(device, O_RDWR | O_NOCTTY);
    if (fd < 0) {
        std::perror(device);
        return 1;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const char end = icom ? char(0xFD) : ';';
    std::string pending;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (turned != turns) {
            turned = turns;
            frequency = dial[size_t(turned) % dial.size()];
            std::printf("dial at %ld\n", frequency);
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.append(buffer, size_t(n));
        size_t at;
        while ((at = pending.find(end)) != std::string::npos) {
            const std::string request = pending.substr(0, at + 1);
            pending.erase(0, at + 1);
            if (!icom) {
                std::printf("request %s\n", request.c_str());
                char answer[32];
                if (request == "FA;")
                    std::snprintf(answer, sizeof answer, "FA%011ld;", frequency * 100);
                else if (request == "MD;")
                    std::snprintf(answer, sizeof answer, "MD%d;", mode);
                else
                    continue;
                Send(fd, answer);
                continue;
            }
            std::printf("request");
            for (const char c : request)
                std::printf(" %02X", static_cast<unsigned char>(c));
            std::printf("\n");
            Send(fd, request); // the echo of the line
            const auto byte = [&](size_t i) { return static_cast<unsigned char>(request[i]); };
            if (request.size() < 6 || byte(0) != 0xFE || byte(1) != 0xFE || byte(2) != address ||
                byte(3) != 0xE0)
                continue;
            std::string answer{char(0xFE), char(0xFE), char(0xE0), char(address), char(byte(4))};
            if (byte(4) == 0x03 && request.size() == 6) {
                answer += {char(0x00), char(ToBcd(int(frequency % 100))),
                           char(ToBcd(int(frequency / 100 % 100))),
                           char(ToBcd(int(frequency / 10000 % 100))),
                           char(ToBcd(int(frequency / 1000000 % 100)))};
            } else if (byte(4) == 0x04 && request.size() == 6) {
                answer += {char(mode), char(0x01)};
            } else if (byte(4) == 0x00 && request.size() == 11) {
                frequency = Bcd(byte(8)) * 10000L + Bcd(byte(7)) * 100L + Bcd(byte(6));
                std::printf("tuned to %ld\n", frequency);
                continue;
            } else {
                continue;
            }
            Send(fd, answer + char(0xFD));
        }
    }
    return 0;
}

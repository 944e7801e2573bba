#!/usr/bin/env bash
# Builds the program and draws its window after an automatic run against a local element-set
# service (the real answers kept in tests/data), into docs/screenshot.png: the log of the run and
# each group's mark; and its history view of the real histories in tests/data, the ISS's orbit
# drawn, into docs/history.png. Needs no display: the window is drawn offscreen, with settings kept in a
# temporary folder, set with the program's own commands, so that the user's are never read or
# changed. The folders shown are /tmp/observer/tle/, removed afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/strict.sh"
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
picture=$PWD/docs/screenshot.png
history_picture=$PWD/docs/history.png
data=$PWD/tests/data

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target Orvane
program=$(realpath "$build/src/app/Orvane")

station=/tmp/observer
if [ -e "$station" ]; then
  echo "$station exists already; remove it first" >&2
  exit 1
fi
scratch=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && { kill "$server" 2>/dev/null || true; }
  rm -rf "$scratch" "$station"
}
trap cleanup EXIT

# The element-set service: the Active List and four groups; any other group is not found.
python3 - "$data" "$scratch/port" <<'PY' &
import http.server, sys, urllib.parse
data, port_file = sys.argv[1], sys.argv[2]
answers = {"active": "celestrak_active_2026-03.txt",
           "glo-ops": "celestrak_glo-ops_2022-02.txt",
           "gps-ops": "celestrak_gps-ops_2026-11-14_crlf.csv",
           "stations": "celestrak_stations_2026-05_crlf.tle",
           "weather": "celestrak_weather_2026-05_crlf.tle"}
class Service(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        query = urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query)
        name = answers.get(query.get("GROUP", [""])[0].lower())
        if not name:
            self.send_error(404)
            return
        with open(f"{data}/{name}", "rb") as answer:
            body = answer.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *arguments):
        pass
service = http.server.HTTPServer(("127.0.0.1", 0), Service)
with open(port_file, "w") as out:
    out.write(str(service.server_port))
service.serve_forever()
PY
server=$!
for _ in $(seq 50); do [ -s "$scratch/port" ] && break; sleep 0.1; done
host=127.0.0.1:$(cat "$scratch/port")

# A station with a history file, and a group file fetched two days ago that is not ticked.
mkdir -p "$station/tle/historic"
cp "$data/history_iss_25544_2024-12.txt" "$station/tle/historic/ISS.txt"
cp "$data/derived_history_noaa20_43013_2026-06_from_git_snapshots.txt" "$station/tle/historic/NOAA 20.txt"
# The GPS history as published ends with an empty line, which makes it no historic file.
head -c -2 "$data/history_gps_24876_2018_crlf.txt" >"$station/tle/historic/NAVSTAR 43.txt"
cp "$data/celestrak_glo-ops_2014-09_crlf.txt" "$station/tle/amateur.tle"
touch -d '2 days ago' "$station/tle/amateur.tle"

# The window opened larger than at first, as a user would, so that the log lines show whole.
export ORVANE_REGISTRY_DIR=$scratch LC_ALL=C.UTF-8
"$program" --set Groups=GLO-ops,GPS-ops,Stations,Weather MyFavourites=25544,43689,33591 \
  SaveGroupPath="$station/tle/" HistoricPath="$station/tle/historic/" \
  WindowPlacement=0,0,800,520 \
  ElementsHost="http://$host" SecondaryHost="http://$host"

mkdir -p "$(dirname "$picture")"
# The pictures of the last run are in the repository: only new ones may count.
rm -f "$picture" "$history_picture"
cd "$station/tle"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen ORVANE_SCREENSHOT="$picture" \
  ORVANE_HISTORY_SCREENSHOT="$history_picture" timeout 60 "$program" /AUTO >/dev/null 2>&1 || true
if [[ ! -s "$picture" || ! -s "$history_picture" ]]; then
  echo "*** the program saved no pictures" >&2
  exit 1
fi
echo "Saved $picture and $history_picture"

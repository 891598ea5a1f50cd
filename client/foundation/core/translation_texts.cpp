#include "client/foundation/core/translation.h"

namespace ostrel {

// Blanks inside the texts belong to them: some are pieces of longer lines.
const std::array<std::u16string_view, TextTable::kBuiltInCount + 1> kEnglishTexts = {
    u"",
    u"OK",                                                                     // 1
    u"Close",                                                                  // 2
    u"Ostrel2 user login",                                                     // 3
    u" Account ",                                                              // 4
    u"Name:",                                                                  // 5
    u"Password:",                                                              // 6
    u"Server:",                                                                // 7
    u"Ostrel 2",                                                               // 8
    u"Menu",                                                                   // 9
    u"User tools",                                                             // 10
    u"Admin tools",                                                            // 11
    u"Profile",                                                                // 12
    u"Window",                                                                 // 13
    u"Logout",                                                                 // 14
    u"Exit",                                                                   // 15
    u"Monitor",                                                                // 16
    u"Player",                                                                 // 17
    u"Report",                                                                 // 18
    u"Filters",                                                                // 19
    u"Archieve",                                                               // 20
    u"Cleanup",                                                                // 21
    u"Settings",                                                               // 22
    u"Save current profile",                                                   // 23
    u"Copy",                                                                   // 24
    u"Paste",                                                                  // 25
    u"Clear",                                                                  // 26
    u"Load template",                                                          // 27
    u"Fit image",                                                              // 28
    u"Tile",                                                                   // 29
    u"Cascade",                                                                // 30
    u"Print",                                                                  // 31
    u"Playback",                                                               // 32
    u"Text",                                                                   // 33
    u"Search...",                                                              // 34
    u"Select all",                                                             // 35
    u"Selection",                                                              // 36
    u"To new monitor",                                                         // 37
    u"Search motion",                                                          // 38
    u"To clipboard",                                                           // 39
    u"Show coordinates",                                                       // 40
    u"Zoom",                                                                   // 41
    u"Full",                                                                   // 42
    u"Selected",                                                               // 43
    u"Resize monitor",                                                         // 44
    u"Double",                                                                 // 45
    u"Half",                                                                   // 46
    u"Image size",                                                             // 47
    u"Clone",                                                                  // 48
    u"Properties",                                                             // 49
    u"Browser",                                                                // 50
    u"Path",                                                                   // 51
    u"Sources",                                                                // 52
    u"New",                                                                    // 53
    u"Delete",                                                                 // 54
    u"Filter setup",                                                           // 55
    u"Definition",                                                             // 56
    u"Apply",                                                                  // 57
    u"Monitor properties",                                                     // 58
    u"Monitor name",                                                           // 59
    u"Data source",                                                            // 60
    u"Monitor size",                                                           // 61
    u"Auto size",                                                              // 62
    u"Fixed size",                                                             // 63
    u"Stretch",                                                                // 64
    u"Text mode",                                                              // 65
    u"Automatic",                                                              // 66
    u"Replace",                                                                // 67
    u"Append",                                                                 // 68
    u"Volume",                                                                 // 69
    u"Cancel",                                                                 // 70
    u"Add",                                                                    // 71
    u"Graph",                                                                  // 72
    u"Play",                                                                   // 73
    u"Live",                                                                   // 74
    u"Track",                                                                  // 75
    u"Filter",                                                                 // 76
    u"Case sensitive",                                                         // 77
    u"Refresh",                                                                // 78
    u"Locks",                                                                  // 79
    u"Set TS lock",                                                            // 80
    u"Clear TS lock",                                                          // 81
    u"Extra controls",                                                         // 82
    u"Normal zoom",                                                            // 83
    u"Zoom selection",                                                         // 84
    u"Zoom out",                                                               // 85
    u"Export selection",                                                       // 86
    u"Player properties",                                                      // 87
    u"Player name:",                                                           // 88
    u"Track properties",                                                       // 89
    u"Source:",                                                                // 90
    u"File:",                                                                  // 91
    u"General",                                                                // 92
    u"SW mode monitor settings",                                               // 93
    u"Display caption",                                                        // 94
    u"Caption font color:",                                                    // 95
    u"Caption background color:",                                              // 96
    u"Printout settings",                                                      // 97
    u"Font size:",                                                             // 98
    u"Event separator:",                                                       // 99
    u"Text column count:",                                                     // 100
    u"Playback settings",                                                      // 101
    u"Playback jump (s):",                                                     // 102
    u"AVI resolution:",                                                        // 103
    u"AVI frame rate:",                                                        // 104
    u"Motion search parameters",                                               // 105
    u"Detector type:",                                                         // 106
    u"Compression:",                                                           // 107
    u"Pixel noise (%):",                                                       // 108
    u"Motion trigger (%):",                                                    // 109
    u"Build graph",                                                            // 110
    u"Save as defaults",                                                       // 111
    u"Load defaults",                                                          // 112
    u"Report wizard",                                                          // 113
    u"Events",                                                                 // 114
    u"Filter definitions",                                                     // 115
    u"Time",                                                                   // 116
    u"Start:",                                                                 // 117
    u"End:",                                                                   // 118
    u"Text search",                                                            // 119
    u"Find",                                                                   // 120
    u"Printout",                                                               // 121
    u"Language:",                                                              // 122
    u"Absolute",                                                               // 123
    u"Relative",                                                               // 124
    u"Never",                                                                  // 125
    u"Always",                                                                 // 126
    u"Select",                                                                 // 127
    u"Total ",                                                                 // 128
    u"MB in ",                                                                 // 129
    u" files.",                                                                // 130
    u"Speed:",                                                                 // 131
    u"Pause",                                                                  // 132
    u"TS Lock:",                                                               // 133
    u"None",                                                                   // 134
    u"Search forward",                                                         // 135
    u"Search backward",                                                        // 136
    u"Next frame",                                                             // 137
    u"Previous frame",                                                         // 138
    u"Play next sequence",                                                     // 139
    u"Play previous sequence",                                                 // 140
    u"Profiles file version is higher than current. Using default profiles.",  // 141
    u"Left",                                                                   // 142
    u"Top",                                                                    // 143
    u"Width",                                                                  // 144
    u"Height",                                                                 // 145
    u"Invalid search filter",                                                  // 146
    u"AVI export failed.",                                                     // 147
    u"Searched data not found!",                                               // 148
    u"Error:",                                                                 // 149
    u"Connection error: ",                                                     // 150
    u"Server error message: ",                                                 // 151
    u"Unable to connect.",                                                     // 152
    u"Connection closed by the remote side.",                                  // 153
    u"Invalid user name or password.",                                         // 154
    u"Skin file SWButtons.bmp not found.",                                     // 155
    u"General monitor on double click",                                        // 156
    u"Views",                                                                  // 157
};

// Text 73 stays "Play" in Estonian too.
const std::array<std::u16string_view, TextTable::kBuiltInCount + 1> kEstonianTexts = {
    u"",
    u"OK",                                                                       // 1
    u"Sulge",                                                                    // 2
    u"Ostrel2 kasutaja sisselogimine",                                           // 3
    u" Konto ",                                                                  // 4
    u"Nimi:",                                                                    // 5
    u"Salasõna:",                                                                // 6
    u"Salvesti:",                                                                // 7
    u"Ostrel 2",                                                                 // 8
    u"Menüü",                                                                    // 9
    u"Kasutaja tööriistad",                                                      // 10
    u"Haldustööriistad",                                                         // 11
    u"Profiil",                                                                  // 12
    u"Monitorid",                                                                // 13
    u"Logi välja",                                                               // 14
    u"Välju",                                                                    // 15
    u"Monitor",                                                                  // 16
    u"Mängija",                                                                  // 17
    u"Aruanne",                                                                  // 18
    u"Filtrid",                                                                  // 19
    u"Arhiiv",                                                                   // 20
    u"Puhastus",                                                                 // 21
    u"Seaded",                                                                   // 22
    u"Salvesta praegune profiil",                                                // 23
    u"Kopeeri",                                                                  // 24
    u"Kleebi",                                                                   // 25
    u"Tühjenda",                                                                 // 26
    u"Kasuta jaotust",                                                           // 27
    u"Sobita pilt",                                                              // 28
    u"Paiguta kõrvuti",                                                          // 29
    u"Paiguta astmeliselt",                                                      // 30
    u"Prindi",                                                                   // 31
    u"Taasesitus",                                                               // 32
    u"Tekst",                                                                    // 33
    u"Otsi...",                                                                  // 34
    u"Vali kõik",                                                                // 35
    u"Valik",                                                                    // 36
    u"Uude monitori",                                                            // 37
    u"Otsi liikumist",                                                           // 38
    u"Lõikelauale",                                                              // 39
    u"Näita koordinaate",                                                        // 40
    u"Suurendus",                                                                // 41
    u"Kogu pilt",                                                                // 42
    u"Valitud ala",                                                              // 43
    u"Muuda monitori suurust",                                                   // 44
    u"Kaks korda suuremaks",                                                     // 45
    u"Kaks korda väiksemaks",                                                    // 46
    u"Pildi suurus",                                                             // 47
    u"Klooni",                                                                   // 48
    u"Omadused",                                                                 // 49
    u"Otsija",                                                                   // 50
    u"Asukoht",                                                                  // 51
    u"Allikad",                                                                  // 52
    u"Uus",                                                                      // 53
    u"Kustuta",                                                                  // 54
    u"Filtrite seadistus",                                                       // 55
    u"Määratlus",                                                                // 56
    u"Rakenda",                                                                  // 57
    u"Monitori omadused",                                                        // 58
    u"Monitori nimi",                                                            // 59
    u"Andmeallikas",                                                             // 60
    u"Monitori suurus",                                                          // 61
    u"Automaatne",                                                               // 62
    u"Fikseeritud suurus",                                                       // 63
    u"Venita",                                                                   // 64
    u"Tekstirežiim",                                                             // 65
    u"Automaatne",                                                               // 66
    u"Asenda",                                                                   // 67
    u"Lisa lõppu",                                                               // 68
    u"Helitugevus",                                                              // 69
    u"Loobu",                                                                    // 70
    u"Lisa",                                                                     // 71
    u"Graafik",                                                                  // 72
    u"Play",                                                                     // 73
    u"Reaalajas",                                                                // 74
    u"Rada",                                                                     // 75
    u"Filter",                                                                   // 76
    u"Tõstutundlik",                                                             // 77
    u"Värskenda",                                                                // 78
    u"Tekstiotsingu lukustus",                                                   // 79
    u"Lukusta tekstiotsing",                                                     // 80
    u"Eemalda tekstiotsingu lukk",                                               // 81
    u"Lisanupud",                                                                // 82
    u"Ööpäeva graafik",                                                          // 83
    u"Suurenda valikut",                                                         // 84
    u"Vähenda",                                                                  // 85
    u"Videolõigu eksport",                                                       // 86
    u"Mängija omadused",                                                         // 87
    u"Mängija nimi:",                                                            // 88
    u"Raja omadused",                                                            // 89
    u"Allikas:",                                                                 // 90
    u"Fail:",                                                                    // 91
    u"Üldine",                                                                   // 92
    u"Monitoride seaded",                                                        // 93
    u"Näita pealkirja",                                                          // 94
    u"Pealkirja kirja värv:",                                                    // 95
    u"Pealkirja taustavärv:",                                                    // 96
    u"Väljatrüki seaded",                                                        // 97
    u"Kirja suurus:",                                                            // 98
    u"Lisa reavahe:",                                                            // 99
    u"Tekstiveergude arv:",                                                      // 100
    u"Taasesituse seaded",                                                       // 101
    u"Taasesituse hüpe (s):",                                                    // 102
    u"AVI eraldusvõime:",                                                        // 103
    u"AVI kaadrisagedus:",                                                       // 104
    u"Liikumisotsingu parameetrid",                                              // 105
    u"Detektori tüüp:",                                                          // 106
    u"Tihendus:",                                                                // 107
    u"Pikslimüra (%):",                                                          // 108
    u"Liikumise lävi (%):",                                                      // 109
    u"Koosta graafik",                                                           // 110
    u"Salvesta vaikeväärtusteks",                                                // 111
    u"Laadi vaikeväärtused",                                                     // 112
    u"Aruande koostamine",                                                       // 113
    u"Sündmused",                                                                // 114
    u"Filtrid...",                                                               // 115
    u"Periood",                                                                  // 116
    u"Algus:",                                                                   // 117
    u"Lõpp:",                                                                    // 118
    u"Tekstiotsing",                                                             // 119
    u"Otsi",                                                                     // 120
    u"Väljatrükk",                                                               // 121
    u"Keel:",                                                                    // 122
    u"Absoluutne",                                                               // 123
    u"Suhteline",                                                                // 124
    u"Ei lisa",                                                                  // 125
    u"Lisa alati",                                                               // 126
    u"Vali",                                                                     // 127
    u"Kokku ",                                                                   // 128
    u"MB ",                                                                      // 129
    u" failis.",                                                                 // 130
    u"Kiirus:",                                                                  // 131
    u"Paus",                                                                     // 132
    u"Tekstiotsingu lukk:",                                                      // 133
    u"Puudub",                                                                   // 134
    u"Otsi edasi",                                                               // 135
    u"Otsi tagasi",                                                              // 136
    u"Järgmine kaader",                                                          // 137
    u"Eelmine kaader",                                                           // 138
    u"Esita järgmine lõik",                                                      // 139
    u"Esita eelmine lõik",                                                       // 140
    u"Profiilifaili versioon on uuem kui praegune. Kasutatakse vaikeprofiile.",  // 141
    u"Vasak",                                                                    // 142
    u"Ülemine",                                                                  // 143
    u"Laius",                                                                    // 144
    u"Kõrgus",                                                                   // 145
    u"Tühi otsing.",                                                             // 146
    u"AVI eksport ebaõnnestus.",                                                 // 147
    u"Otsitud andmeid ei leitud!",                                               // 148
    u"Viga:",                                                                    // 149
    u"Ühenduse viga: ",                                                          // 150
    u"Salvesti veateade: ",                                                      // 151
    u"Ühendust ei õnnestunud luua.",                                             // 152
    u"Salvesti sulges ühenduse.",                                                // 153
    u"Vigane kasutajanimi või salasõna.",                                        // 154
    u"Skin faili SWButtons.bmp ei leitud.",                                      // 155
    u"Topeltklõps avab üldmonitori",                                             // 156
    u"Vaated",                                                                   // 157
};

}  // namespace ostrel

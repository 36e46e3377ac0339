#include "core/messages.h"

namespace ccd {

namespace {
// A string literal as a view of all its bytes, zero bytes inside included.
template <size_t N>
constexpr std::string_view all_bytes(const char (&text)[N]) {
  return std::string_view(text, N - 1);
}

// The descriptions of the simulator's settings in --help, by setting name.
constexpr NamedText sim_descriptions_pt[] = {
    {"scene", "o ceu, uma fonte de campo plano iluminada por igual, ou um telescopio tampado"},
    {"fault", "none, never-ready, stuck-busy ou no-board (cada leitura devolve 0xFF)"},
    {"base", "a base das portas da placa"},
    {"reverse-lines", "bit de estado 0x04: a primeira linha lida e X = 0"},
    {"frame-store-only", "bit de estado 0x01: as imagens ao vivo vao so para a memoria de quadro"},
    {"long-frame", "bit de estado 0x10: o quadro de video longo"},
    {"seed", "semente do campo de estrelas, da poeira, dos pixels quentes e do ruido"},
    {"access-us", "tempo de programa que um acesso a uma porta leva"},
    {"conversion-us", "tempo que status_busy fica ligado depois de uma escrita de relogio"},
    {"gain", "eletrons por contagem do conversor"},
    {"full-well", "carga que um pixel guarda antes de transbordar"},
    {"read-noise", "ruido de leitura rms de um pixel de dupla amostragem"},
    {"shot-noise", "ruido de foton da carga, 1 como num chip real, 0 para nenhum"},
    {"reference", "nivel do conversor no no de saida em reset"},
    {"bias", "deslocamento de cada amostra de sinal sobre a sua referencia"},
    {"dark-current", "corrente de escuro por pixel e segundo, refrigeracao desligada"},
    {"dark-doubling", "graus em que a corrente de escuro dobra"},
    {"ambient", "temperatura do chip com a refrigeracao desligada"},
    {"cooled", "temperatura do chip que a refrigeracao alcanca"},
    {"cooling-time", "constante de tempo da temperatura do chip"},
    {"hot-pixels", "fracao dos pixels que sao quentes"},
    {"hot-factor", "corrente de escuro do pixel mais quente, em pixels normais"},
    {"response-spread", "diferenca rms de sensibilidade de um pixel para outro"},
    {"stars", "estrelas no campo, a estrela guia perto do centro primeiro"},
    {"guide-star", "luz da estrela guia em (93.6, 93.4), eletrons por segundo"},
    {"brightest", "luz da estrela aleatoria mais brilhante, eletrons por segundo"},
    {"sky", "fundo do ceu por pixel e segundo"},
    {"flat-level", "fonte de campo plano por pixel e segundo"},
    {"seeing", "largura (FWHM) da imagem de uma estrela"},
    {"jitter", "movimento rms da imagem causado pelo seeing"},
    {"seeing-time", "tempo em que o movimento da imagem muda"},
    {"vignetting", "fracao da luz perdida nos cantos do quadro"},
    {"dust", "sombras de poeira na otica"},
    {"dust-depth", "fracao da luz que uma sombra de poeira tira"},
    {"drift-x", "deriva da montagem ao longo do X do quadro, pixels por minuto"},
    {"drift-y", "deriva da montagem ao longo do Y do quadro, pixels por minuto"},
    {"periodic", "amplitude do erro periodico do acionamento ao longo de X"},
    {"periodic-period", "periodo do erro periodico (0: nenhum)"},
    {"guide-rate", "velocidade da imagem com uma linha de guiagem ativa, pixels por segundo"},
};
}  // namespace

const Messages messages_en = {
    .initializing = "Initializing...",
    .press_alt_x = "Press ALT-X\n to exit",
    .frame_memory_missing = "\n\n Unable to allocate frame memory\n",
    .banner_maker = "Veltrano Instruments ",
    .banner_product = "MORVA 2",
    .banner_version = "Version 1.03  ",
    .banner_date = "Mar 27 1992",

    .setting_labels = {nullptr,          "Active frame",  nullptr,        "Flat exp time",
                       "Therm exp time", "Exposure time", nullptr,        nullptr,
                       "Focus time",     "Window size",   "Dest frame",   "Source frame",
                       nullptr,          "Zoom window",   "Square size",  "Guide mode",
                       "Text color",     "Text intens",   "CCD path",     "Falsecolor",
                       "Scale",          "Offset",        "Guide Factor", nullptr},
    .zoom_label_16 = "Zoom window\n  1 2 3\n  4 5 6\n  7 8 9",
    .zoom_label_256 = "Zoom window",
    .value_names = {"OFF", "ON ", "NONE", "FLAT", "THERM", "LOW", "MED", "HIGH", "WHITE", "RED"},
    .input_error = "input error",

    .main_menu = all_bytes("~&c11 MORVA 2 CCD   &c7\nFrame #&v01 &t\nInitialize\nExpose\n"
                           "Process image\nAnalyze image\nSave/Load &b"),
    .initialize_menu = all_bytes("~&c11  INITIALIZE   &c7\nGet bias data &t\nGet flat field\n"
                                 " Spd:&v03\nGet therm data\n Spd:&v04\nAntibloom:&v23\n"
                                 "Cooler: &v02 &b"),
    .exposure_menu = all_bytes("~&c11   EXPOSURE    &c7\nMake exposure &t\n Spd: &v05\n"
                               " Adjust:&v06\n Stretch:&v07\nFull-frm focus\nSub-frm focus\n"
                               " Spd: &v08\n Scale:    &v20\n Offset:  &v21\nAutoguide\n"
                               " Factor: &v22&b"),
    .process_menu = all_bytes("~&c11   PROCESS     &c7\nFlat adjust  &t\nTherm adjust\nStretch\n"
                              "Log rescale\nCopy d=(s)\nAdd  d=(d+s)\nSub  d=(d-s)\n"
                              "Avg  d=(d+s)/2\nClipping: &v12\nDest frame:&v10\n"
                              "Source frm:&v11 &b"),
    .analyze_menu = all_bytes("~&c11   ANALYZE     &c7\nHistogram   &t\nX line scan\n"
                              "Y line scan\nX axis flip\nY axis flip\nNegate image\n"
                              "Falsecolor:&v19\nZoom window:&v13\nMeas intensity\n"
                              "&b Square size:&v14 "),
    .save_load_menu = all_bytes("~&c11   SAVE/LOAD   &c7\nSave image &t\nLoad image\nDirectory\n"
                                "Exit (Alt-X)\nImage Filepath&b\n&v18 "),

    .exposing = "- Exposing -",
    .processing = "- Processing -",
    .ready = "    Ready   ",
    .updating = "Updating \n  Display...",

    .stretch_first = "Adjusting\nlow\n\npress space bar\n to change",
    .stretch_high = "Adjusting\nhigh\n\npress space bar\n to change",
    .stretch_low = "Adjusting\nlow\n\npress space bar\n to change",

    .intensity_result_16 = "%3d,%3d\nintensity\n=%ld",

    .calibrating = "Calibrating",
    .too_dim = "Too Dim!",
    .too_bright = "Too bright!",
    .guiding = "--Guiding--",

    .file_name_prompt = "File name:\n",
    .loading = "-- Loading --\n%s",
    .file_not_found = "File not found",
    .saving = "-- Saving --\n%s",
    .file_exists = "File exists!\nContinue? y/n",
    .disk_full = "Disk Full!",
    .directory_heading = "Directory of \n%s\n",
    .directory_line = "  %s      \n",
    .page_break = "Press any key for more\n",
    .end_of_listing = "Press a key to continue\n",

    .board_no_answer = "Camera board\nnot answering",
    .flat_blank = "Flat field is\nblank: not\nused",
    .file_too_short = "File too short",

    .board_port =
        {
            .bad_base = "the board base must be 0x120, 0x130, 0x320 or 0x330",
            .unsupported_machine =
                "direct port access is only available on Linux on x86 (use --board=sim)",
            .needs_root = "cannot open the camera board's ports at {base}: direct port access "
                          "needs root (run with sudo)",
            .withheld_from_root =
                "cannot open the camera board's ports at {base}: refused even to root "
                "({reason}); the process lacks the CAP_SYS_RAWIO capability, which a "
                "container or a security policy can withhold",
            .no_kernel_access = "cannot open the camera board's ports at {base}: this kernel "
                                "gives no port access ({reason}); use --board=sim",
            .no_unprivileged_user =
                "cannot give up root: SUDO_UID and SUDO_GID name no ordinary user and group, "
                "and there is no user \"nobody\" with group \"nogroup\"",
            .drop_refused = "cannot give up root privileges ({reason}); stopping",
            .root_regained = "root privileges could be had back after giving them up; stopping",
        },
    .command_line =
        {
            .program_name = "ccdstation",
            .version = "{program} {version}",
            .usage =
                "Usage: {program} [station options] [host options]\n"
                "\nStation options (one dash, letters in either case):\n"
                "  -a -b -c -d        camera board at 0x120, 0x130, 0x320 or 0x330 (default "
                "0x120)\n"
                "  -e                 16-colour display mode\n"
                "  -lFILE             load a packed image file into frame 1 at start\n"
                "  -pN                false-colour scheme N for that image\n"
                "  -x                 leave right after showing that image\n"
                "\nHost options:\n"
                "  --headless             no window; keys come from --keys, then Alt-X\n"
                "  --keys=FILE            a key script, typed before the keyboard\n"
                "  --clock=real|virtual   real time (default) or virtual time (simulated board)\n"
                "  --screenshot=FILE.png  the screen at exit, as an RGB PNG\n"
                "  --transcript=FILE      messages, alerts, console text and beeps, one a line\n"
                "  --board=sim|ports      the simulated board (default) or the machine's I/O "
                "ports\n"
                "  --port-trace=FILE      every port access, one a line\n"
                "  --frame-store=FILE.png the board's 256 x 256 frame store at exit (simulated "
                "board)\n"
                "  --adapter=vga|ega      the display adapter (default vga; ega gives 16 "
                "colours)\n"
                "  --guide-log=FILE       one CSV row per guide cycle, written as guiding goes\n"
                "  --record=FILE          every key read, written to FILE as a key script as "
                "the\n"
                "                         session goes; --keys=FILE and the same options "
                "replay it\n"
                "  --aids                 observing aids: guide errors and their RMS, a focus "
                "star's\n"
                "                         peak and FWHM, in the message box\n"
                "  --help, --version      this text, the version\n"
                "  --                     the arguments after it go to the station as they "
                "stand\n"
                "\nKey scripts: key names Enter Esc Space Backspace Up Down Left Right PgUp "
                "PgDn\n"
                "Alt-X, key:CODE a key by its decimal code (1 to 511), \"text\" typed as it "
                "stands,\n"
                "wait:MS before the next key (to the microsecond: wait:1234.567), "
                "shot:FILE.png a\n"
                "screenshot; '#' starts a comment. When the script ends, a headless run gets "
                "Alt-X.\n"
                "\nSimulated camera (--sim-NAME=VALUE; the board answers at the base the "
                "station's\n"
                "-a/-b/-c/-d choose unless --sim-base puts it elsewhere):\n",
            .sim_option_descriptions = {},
            .sim_guide_lines =
                "  Guide lines move the star images at the guide rate while active: 0x08 "
                "towards\n"
                "  decreasing X, 0x04 towards increasing X, 0x02 towards decreasing Y, 0x01\n"
                "  towards increasing Y (frame axes X 0..164, Y 0..191).\n",

            .unknown_option = "unknown option --{option} (try --help)",
            .needs_value = "--{option} needs a value: --{option}=...",
            .takes_no_value = "--{option} takes no value",
            .needs_file_name = "--{option} needs a file name",
            .needs_png_name = "--{option} needs a file name ending in .png, not \"{value}\"",
            .must_be_one_of = "--{option} must be {first} or {second}, not \"{value}\"",
            .frame_store_needs_sim = "--frame-store needs the simulated board (--board=sim)",
            .virtual_clock_needs_sim =
                "--clock=virtual needs the simulated board (--board=sim): the real board's "
                "exposures, shutter and guide pulses take real time",
            .startup_name_too_long =
                "-l takes a file name of at most {limit} characters; this one has {length}",

            .output_is_directory = "{what} {path} is a directory",
            .output_not_writable = "{what} {path} is not writable",
            .output_no_directory = "{what} {path}: no directory {directory}",
            .output_directory_not_writable = "{what} {path}: directory {directory} is not writable",
            .screenshot_name = "screenshot",
            .transcript_name = "transcript",
            .port_trace_name = "port trace",
            .frame_store_name = "frame store",
            .guide_log_name = "guide log",
            .record_name = "key recording",
            .script_screenshot_name = "script screenshot",
            .output_over_keys = "{what} {path} would write over the key script {keys}",

            .script_no_such_file = "cannot read key script {path} (no such file)",
            .script_not_regular_file = "cannot read key script {path} (not a regular file)",
            .script_unreadable = "cannot read key script {path}",
            .script_too_large = "key script {path} is too large",
            .script_in_file = "key script {path}: {error}",
            .script_line = "line {line}: {what} \"{token}\"",
            .script_unknown_token = "unknown token",
            .script_unterminated_text = "unterminated text",
            .script_text_needs_space = "text must be followed by a space",
            .script_text_not_printable = "text holds a character that is not printable ASCII",
            .script_wait_needs_number = "wait needs a number of milliseconds",
            .script_wait_too_long = "wait longer than a day",
            .script_waits_too_long = "waits before one key add up to more than a day",
            .script_key_needs_code = "key needs a decimal key code",
            .script_key_code_out_of_range = "key code must be 1 to 511",
            .script_shot_needs_png = "shot needs a file name ending in .png",

            .sim_unknown_option = "unknown simulator option --sim-{name} (see --help)",
            .sim_not_a_number = "--sim-{name}: \"{value}\" is not a number from {low} to {high}",
            .sim_not_a_whole_number =
                "--sim-{name}: \"{value}\" is not a whole number from {low} to {high}",
            .sim_not_a_choice = "--sim-{name}: \"{value}\" is not one of {choices}",

            .cannot_create = "cannot create {what} {path}",
            .output_in_use = "{what} {path} is in use: another program or option is writing it",
            .not_written = "{what} not written: {reason}",
            .not_complete = "{what} not complete: {path}",
            .frame_store_not_64k = "the store is not 64 KB",
            .no_window = "cannot open a window ({reason}); use --headless to run without one",
            .no_sound_driver =
                "no sound through SDL_AUDIODRIVER={driver} ({reason}), the speaker is silent",
            .no_sound_device = "no sound device, the speaker is silent",
        },
};

const Messages messages_pt = {
    .initializing = "Inicializando..",
    .press_alt_x = "Prec. ALT-X\n Abando.",
    .frame_memory_missing = "\n\n Incapaz de alocar IMAGEM ......\n",
    .banner_maker = "Veltrano Instruments ",
    .banner_product = "MORVA 2",
    .banner_version = "Versao  1.03_p",
    .banner_date = " 29/04/1993",

    .setting_labels = {nullptr,          "Imagem Ativ.", nullptr,        "Uniform. Exp.",
                       "Termica   Exp.", "Tempo",        nullptr,        nullptr,
                       "Tempo Foco",     "Janela Tama",  "Img. Dest.",   "Img. Fonte  ",
                       nullptr,          "Janela     ",  "Lat. Quadr.",  "Guiar Modo",
                       "Tex. Cor  ",     "Tex. intens",  "CCD rota",     "Cor-Falsa!",
                       "Esca.",          "Fundo-",       "Guia. Fator ", nullptr},
    .zoom_label_16 = "Janela     \n  1 2 3\n  4 5 6\n  7 8 9",
    .zoom_label_256 = "Sub-Janela ",
    .value_names = {"OFF", "ON ", "Nada", "Unif", "Termi", "Min", "Med", "Alto", "Branc", "Vem"},
    .input_error = "Dado Errado",

    .main_menu = all_bytes("~&c4\0 MORVA 2 CCD   &c4\nIMAGEM &v01 &t\nSISTEMA \nINTEGRAR\n"
                           "PROCESSAR    \nANALISAR     \nGRAVAR/LER&b"),
    .initialize_menu = all_bytes("~&c4\0  SISTEMA      &c4\nRuido Eletron.&t\nUniformidade  \n"
                                 " Exp:&v03\nRuido Termico \n Exp:&v04\nA/Saturar:&v23\n"
                                 "Refrig: &v02 &b"),
    .exposure_menu = all_bytes("~&c4\0   INTEGRAR    &c4\nIntegracao    &t\n Exp: &v05\n"
                               " Ajuste:&v06\n Expand.:&v07\nFoco Total    \nFoco Parcial \n"
                               " Exp: &v08\n Escala:   &v20\n  Fundo:  &v21\nAcompanha\n"
                               "  Fator: &v22&b"),
    .process_menu = all_bytes("~&c4\0   PROCESSAR   &c4\nNormalizar   &t\nAjuste Termi\n"
                              "Expand.\nEscala Log.\nCop. d=(s)\nSom. d=(d+s)\nSub. d=(d-s)\n"
                              "Med. d=(d+s)/2\nSaturacao:&v12\nImg. Dest.:&v10\n"
                              "Img. Fonte:&v11 &b"),
    .analyze_menu = all_bytes("~&c4\0   ANALISAR    &c4\nHistograma  &t\n Eixo - X  \n"
                              " Eixo - Y  \nX-Reflexao \nY-Reflexao \nImg. Reversa\n"
                              "Cor Falsa :&v19\nSub-Janela :&v13\nIntensi. Media\n"
                              "&b Lat. Quadr.:&v14 "),
    .save_load_menu = all_bytes("~&c4\0  GRAVAR/LER   &c4\nSalva Img. &t\nLer Imag. \n"
                                "Arquivos \nSAIR (Alt-X)\nDiretorio Img.&b\n&v18 "),

    .exposing = "- Expondo  -",
    .processing = "--Processando--",
    .ready = "    Pronto  ",
    .updating = "Atualizar\n  Mostrar...",

    .stretch_first = "AAjustan.\nbai\n\nBara de Espaco \n para mudar",
    .stretch_high = " Ajuste  \nalto\n\nBarra de Espaco\n para mudar",
    .stretch_low = " Ajuste  \nbai\n\nBarra Espaco   \n para Mudar",

    .intensity_result_16 = "%3d,%3d\nintensid.\n=%ld",

    .calibrating = " Calibracao",
    .too_dim = "Tenue..!",
    .too_bright = "Brilhante.!",
    .guiding = "-Acompanha-",

    .file_name_prompt = "Arquivo  :\n",
    .loading = "-- Lendo   --\n%s",
    .file_not_found = "Nao encontrado",
    .saving = "-- Gravar --\n%s",
    .file_exists = "Arq. EXISTE!\nContinua? y/n",
    .disk_full = "Dis.Cheio!",
    .directory_heading = "Arquivos de  \n%s\n",
    .directory_line = "  %s      \n",
    .page_break = "Prec. uma tecla       \n",
    .end_of_listing = "Pre. tecla p/ continuar\n",

    .board_no_answer = "Placa camara\nnao responde",
    .flat_blank = "Uniformidade\nnula: nao\nusada",
    .file_too_short = "Arquivo curto!",

    .board_port =
        {
            .bad_base = "a base da placa deve ser 0x120, 0x130, 0x320 ou 0x330",
            .unsupported_machine =
                "acesso direto as portas so existe no Linux em x86 (use --board=sim)",
            .needs_root = "nao foi possivel abrir as portas da placa da camara em {base}: o "
                          "acesso direto as portas exige root (use sudo)",
            .withheld_from_root =
                "nao foi possivel abrir as portas da placa da camara em {base}: recusado ate "
                "ao root ({reason}); falta ao processo a capacidade CAP_SYS_RAWIO, que um "
                "conteiner ou uma politica de seguranca pode negar",
            .no_kernel_access = "nao foi possivel abrir as portas da placa da camara em {base}: "
                                "este kernel nao da acesso as portas ({reason}); use --board=sim",
            .no_unprivileged_user =
                "nao foi possivel deixar de ser root: SUDO_UID e SUDO_GID nao indicam usuario "
                "e grupo comuns, e nao ha usuario \"nobody\" com grupo \"nogroup\"",
            .drop_refused =
                "nao foi possivel abandonar os privilegios de root ({reason}); a estacao para",
            .root_regained = "os privilegios de root podiam ser recuperados depois de "
                             "abandonados; a estacao para",
        },
    .command_line =
        {
            .program_name = "ccdstation_pt",
            .version = "{program} {version}",
            .usage =
                "Uso: {program} [opcoes da estacao] [opcoes do hospedeiro]\n"
                "\nOpcoes da estacao (um traco, letras maiusculas ou minusculas):\n"
                "  -a -b -c -d        placa da camara em 0x120, 0x130, 0x320 ou 0x330 (padrao "
                "0x120)\n"
                "  -e                 modo de video de 16 cores\n"
                "  -lARQUIVO          le um arquivo de imagem compactada na imagem 1 ao iniciar\n"
                "  -pN                esquema de cor falsa N para essa imagem\n"
                "  -x                 sai logo depois de mostrar essa imagem\n"
                "\nOpcoes do hospedeiro:\n"
                "  --headless               sem janela; as teclas vem de --keys, depois Alt-X\n"
                "  --keys=ARQUIVO           um roteiro de teclas, digitado antes do teclado\n"
                "  --clock=real|virtual     tempo real (padrao) ou tempo virtual (placa simulada)\n"
                "  --screenshot=ARQUIVO.png a tela ao sair, como PNG RGB\n"
                "  --transcript=ARQUIVO     mensagens, alertas, texto do console e bipes, um por "
                "linha\n"
                "  --board=sim|ports        a placa simulada (padrao) ou as portas de E/S da "
                "maquina\n"
                "  --port-trace=ARQUIVO     cada acesso as portas, um por linha\n"
                "  --frame-store=ARQUIVO.png\n"
                "                           a memoria de quadro de 256 x 256 da placa ao sair "
                "(placa\n"
                "                           simulada)\n"
                "  --adapter=vga|ega        o adaptador de video (padrao vga; ega da 16 cores)\n"
                "  --guide-log=ARQUIVO      uma linha CSV por ciclo de guiagem, gravada durante "
                "a\n"
                "                           guiagem\n"
                "  --record=ARQUIVO         cada tecla lida, gravada em ARQUIVO como roteiro de "
                "teclas\n"
                "                           durante a sessao; --keys=ARQUIVO com as mesmas "
                "opcoes a\n"
                "                           repete\n"
                "  --aids                   auxilios de observacao: erros de guiagem e seu RMS, "
                "pico\n"
                "                           e FWHM da estrela de foco, na caixa de mensagens\n"
                "  --help, --version        este texto, a versao\n"
                "  --                       os argumentos depois dele vao para a estacao como "
                "estao\n"
                "\nRoteiros de teclas: nomes de teclas Enter Esc Space Backspace Up Down Left "
                "Right\n"
                "PgUp PgDn Alt-X, key:CODIGO uma tecla pelo seu codigo decimal (1 a 511),\n"
                "\"texto\" digitado como esta, wait:MS antes da proxima tecla (ate tres "
                "decimais:\n"
                "wait:1234.567), shot:ARQUIVO.png uma captura de tela; '#' inicia um "
                "comentario.\n"
                "No fim do roteiro, uma execucao sem janela recebe Alt-X.\n"
                "\nCamara simulada (--sim-NOME=VALOR; a placa responde na base escolhida por\n"
                "-a/-b/-c/-d da estacao, a menos que --sim-base a ponha em outro lugar):\n",
            .sim_option_descriptions = sim_descriptions_pt,
            .sim_guide_lines =
                "  As linhas de guiagem movem as imagens das estrelas na taxa de guiagem "
                "enquanto\n"
                "  ativas: 0x08 para X decrescente, 0x04 para X crescente, 0x02 para Y\n"
                "  decrescente, 0x01 para Y crescente (eixos do quadro X 0..164, Y 0..191).\n",

            .unknown_option = "opcao desconhecida --{option} (veja --help)",
            .needs_value = "--{option} precisa de um valor: --{option}=...",
            .takes_no_value = "--{option} nao aceita valor",
            .needs_file_name = "--{option} precisa de um nome de arquivo",
            .needs_png_name =
                "--{option} precisa de um nome de arquivo terminado em .png, nao \"{value}\"",
            .must_be_one_of = "--{option} deve ser {first} ou {second}, nao \"{value}\"",
            .frame_store_needs_sim = "--frame-store precisa da placa simulada (--board=sim)",
            .virtual_clock_needs_sim =
                "--clock=virtual precisa da placa simulada (--board=sim): as exposicoes, o "
                "obturador e os pulsos de guiagem da placa real levam tempo real",
            .startup_name_too_long =
                "-l aceita um nome de arquivo de no maximo {limit} caracteres; este tem {length}",

            .output_is_directory = "{what} {path} e um diretorio",
            .output_not_writable = "{what} {path}: sem permissao de escrita",
            .output_no_directory = "{what} {path}: nao existe o diretorio {directory}",
            .output_directory_not_writable =
                "{what} {path}: o diretorio {directory} nao permite escrita",
            .screenshot_name = "captura de tela",
            .transcript_name = "transcricao",
            .port_trace_name = "registro das portas",
            .frame_store_name = "memoria de quadro",
            .guide_log_name = "registro de guiagem",
            .record_name = "gravacao de teclas",
            .script_screenshot_name = "captura de tela do roteiro",
            .output_over_keys = "{what} {path} gravaria por cima do roteiro de teclas {keys}",

            .script_no_such_file =
                "nao foi possivel ler o roteiro de teclas {path} (arquivo inexistente)",
            .script_not_regular_file =
                "nao foi possivel ler o roteiro de teclas {path} (nao e um arquivo comum)",
            .script_unreadable = "nao foi possivel ler o roteiro de teclas {path}",
            .script_too_large = "o roteiro de teclas {path} e grande demais",
            .script_in_file = "roteiro de teclas {path}: {error}",
            .script_line = "linha {line}: {what} \"{token}\"",
            .script_unknown_token = "simbolo desconhecido",
            .script_unterminated_text = "texto sem fim",
            .script_text_needs_space = "o texto deve ser seguido de um espaco",
            .script_text_not_printable = "o texto tem um caractere que nao e ASCII imprimivel",
            .script_wait_needs_number = "wait precisa de um numero de milissegundos",
            .script_wait_too_long = "wait mais longo que um dia",
            .script_waits_too_long = "esperas antes de uma tecla somam mais que um dia",
            .script_key_needs_code = "key precisa de um codigo de tecla decimal",
            .script_key_code_out_of_range = "o codigo de tecla deve ser de 1 a 511",
            .script_shot_needs_png = "shot precisa de um nome de arquivo terminado em .png",

            .sim_unknown_option = "opcao desconhecida do simulador --sim-{name} (veja --help)",
            .sim_not_a_number = "--sim-{name}: \"{value}\" nao e um numero de {low} a {high}",
            .sim_not_a_whole_number =
                "--sim-{name}: \"{value}\" nao e um numero inteiro de {low} a {high}",
            .sim_not_a_choice = "--sim-{name}: \"{value}\" nao e um destes: {choices}",

            .cannot_create = "nao foi possivel criar o arquivo de {what} {path}",
            .output_in_use =
                "o arquivo de {what} {path} esta em uso: outro programa ou opcao o grava",
            .not_written = "falha ao gravar {what}: {reason}",
            .not_complete = "falha ao concluir {what}: {path}",
            .frame_store_not_64k = "a memoria nao tem 64 KB",
            .no_window =
                "nao foi possivel abrir uma janela ({reason}); use --headless para rodar sem "
                "janela",
            .no_sound_driver =
                "sem som por SDL_AUDIODRIVER={driver} ({reason}), o alto-falante fica mudo",
            .no_sound_device = "sem dispositivo de som, o alto-falante fica mudo",
        },
};

}  // namespace ccd

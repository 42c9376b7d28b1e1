#!/usr/bin/env python3
"""Writes the mission's screens as prefabs, laid out on the 1280 x 800 reference
canvas:
  hud_status       health, armour, kills, pause button, escape warning, out of rockets
  hud_items        air strike, medic kit, crouch, rocket count (inside the in-mission panel)
  mission_screens  pause, not enough coins, loading
  mission_results  success, failure, revive, rate, share, doubled, no video
Buttons call InGameGUI on the object tagged "ingamegui"; the mission scene sets
InGameGUI's panel and label fields to objects inside these prefabs.

The prefabs are plain scene data and may be edited by hand; this script is the
quick way to move whole screens around consistently. Run from the repo root:
    python3 tools/gen_mission_gui.py
"""
import json
import os
import sys

GOLD = "#e0b445ff"
OLIVE = "#1d2618e6"
OLIVE_LIGHT = "#2f3d26f0"
DIM = "#000000a0"
GREEN = "#4f8a32ff"
RED = "#b8322aff"
GREY = "#55606aff"
BLUE = "#3f78c8ff"
WHITE = "#ffffffff"


def ref(path):
    return {"ref": path}


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    r = {"type": "RectTransform", "anchor_min": list(anchor),
         "anchor_max": list(anchor_max or anchor),
         "pivot": list(pivot or anchor), "anchored_position": list(pos), "size": list(size)}
    return r


def safe(o):
    """Lays the object out inside the screen's safe margins on the long edges
    (its RectTransform's safe_area): for controls anchored to the screen's sides."""
    for c in o["components"]:
        if c["type"] == "RectTransform":
            c["safe_area"] = True
    return o


def fill():
    return {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1],
            "pivot": [0.5, 0.5], "anchored_position": [0, 0], "size": [0, 0]}


def obj(name, components, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


# The screens' fixed texts by English text: term and its French, Spanish, German,
# Italian and Portuguese. A label with one of these texts gets a Localize, so it
# shows in the player's language; tools/make_menu_scene.py writes the terms into
# data/lang/ with the menu's own. A None term is one the menu already has.
LANGS = ("fr", "es", "de", "it", "pt")
TERMS = {
    "ENEMY ESCAPING - TAKE HIM DOWN!": ("enemy_escaping", "UN ENNEMI S'ÉCHAPPE - ABATS-LE !",
                                        "¡UN ENEMIGO ESCAPA - DERRÍBALO!", "FEIND FLIEHT - SCHALTE IHN AUS!",
                                        "UN NEMICO FUGGE - ABBATTILO!", "INIMIGO EM FUGA - ABATE-O!"),
    "HEADSHOT!": ("headshot", "TIR À LA TÊTE !", "¡TIRO EN LA CABEZA!", "KOPFSCHUSS!", "COLPO ALLA TESTA!",
                  "TIRO NA CABEÇA!"),
    "OUT OF ROCKETS": ("out_of_rockets", "PLUS DE ROQUETTES", "SIN COHETES", "KEINE RAKETEN MEHR",
                       "RAZZI FINITI", "SEM FOGUETES"),
    "3 rockets for 750 coins": ("rocket_offer", "3 roquettes pour 750 pièces", "3 cohetes por 750 monedas",
                                "3 Raketen für 750 Münzen", "3 razzi per 750 monete", "3 foguetes por 750 moedas"),
    # What a medic kit does in a mission: it slows the soldiers down for a while.
    "SLOWS SOLDIERS": ("slows_soldiers", "RALENTIT", "RALENTIZA", "ZEITLUPE", "RALLENTA", "ABRANDA"),
    "CLOSE": ("close", "FERMER", "CERRAR", "SCHLIESSEN", "CHIUDI", "FECHAR"),
    # The notice of data/prefabs/save_notice.json (menu and mission).
    "Progress cannot be saved right now": ("cannot_save", "La progression ne peut pas être enregistrée",
                                           "Ahora no se puede guardar el progreso",
                                           "Fortschritt kann gerade nicht gespeichert werden",
                                           "Impossibile salvare i progressi ora", "Não é possível guardar o progresso"),
    "PAUSED": ("paused", "PAUSE", "PAUSA", "PAUSE", "PAUSA", "PAUSA"),
    "RESUME": ("resume", "REPRENDRE", "CONTINUAR", "WEITER", "RIPRENDI", "CONTINUAR"),
    "RESTART": ("restart", "REJOUER", "REINICIAR", "NEUSTART", "RICOMINCIA", "REINICIAR"),
    "HOME": ("home", "MENU", "MENÚ", "MENÜ", "MENU", "MENU"),
    "Win missions to earn more coins.": ("win_for_coins", "Gagne des missions pour plus de pièces.",
                                         "Gana misiones para conseguir más monedas.",
                                         "Gewinne Missionen für mehr Münzen.", "Vinci missioni per guadagnare monete.",
                                         "Vence missões para ganhar mais moedas."),
    "MISSION COMPLETE": ("mission_complete", "MISSION ACCOMPLIE", "MISIÓN CUMPLIDA", "MISSION ERFÜLLT",
                         "MISSIONE COMPIUTA", "MISSÃO CUMPRIDA"),
    "ENEMIES KILLED": ("enemies_killed", "ENNEMIS ABATTUS", "ENEMIGOS ABATIDOS", "FEINDE BESIEGT",
                       "NEMICI ABBATTUTI", "INIMIGOS ABATIDOS"),
    "HEAD SHOTS": ("head_shots", "TIRS À LA TÊTE", "TIROS EN LA CABEZA", "KOPFSCHÜSSE", "COLPI ALLA TESTA",
                   "TIROS NA CABEÇA"),
    "REWARD": ("reward", "RÉCOMPENSE", "PREMIO", "BELOHNUNG", "RICOMPENSA", "PRÉMIO"),
    "TOTAL COINS": ("total_coins", "TOTAL DES PIÈCES", "MONEDAS TOTALES", "MÜNZEN GESAMT", "MONETE TOTALI",
                    "TOTAL DE MOEDAS"),
    "NEXT": ("next", "SUIVANT", "SIGUIENTE", "WEITER", "AVANTI", "SEGUINTE"),
    "WATCH VIDEO  x2": ("watch_double", "VIDÉO  x2", "VER VÍDEO  x2", "VIDEO  x2", "GUARDA VIDEO  x2",
                        "VER VÍDEO  x2"),
    "MISSION FAILED": ("mission_failed", "MISSION ÉCHOUÉE", "MISIÓN FALLIDA", "MISSION GESCHEITERT",
                       "MISSIONE FALLITA", "MISSÃO FALHADA"),
    "A lost mission pays no coins.": ("lost_no_coins", "Une mission perdue ne rapporte rien.",
                                      "Una misión perdida no da monedas.", "Eine verlorene Mission bringt keine Münzen.",
                                      "Una missione persa non dà monete.", "Uma missão perdida não dá moedas."),
    "MISSION TIME": ("mission_time", "DURÉE", "TIEMPO", "ZEIT", "TEMPO", "TEMPO"),
    "ACCURACY": ("accuracy", "PRÉCISION", "PRECISIÓN", "TREFFER", "PRECISIONE", "PRECISÃO"),
    "You were killed.": ("lost_killed", "Tu as été abattu.", "Te han abatido.", "Du wurdest getötet.",
                         "Sei stato ucciso.", "Foste abatido."),
    "An enemy escaped.": ("lost_escaped", "Un ennemi s'est échappé.", "Un enemigo ha escapado.",
                          "Ein Feind ist entkommen.", "Un nemico è fuggito.", "Um inimigo fugiu."),
    "REVIVE": ("revive", "RÉANIMER", "REVIVIR", "WIEDERBELEBEN", "RIANIMA", "REVIVER"),
    "RETRY": ("retry", "RÉESSAYER", "OTRA VEZ", "NOCHMAL", "RIPROVA", "REPETIR"),
    "REVIVE?": ("revive_ask", "RÉANIMER ?", "¿REVIVIR?", "WIEDERBELEBEN?", "RIANIMARE?", "REVIVER?"),
    "NO THANKS": ("no_thanks", "NON MERCI", "NO, GRACIAS", "NEIN DANKE", "NO GRAZIE", "NÃO, OBRIGADO"),
    "FREE REVIVE": ("free_revive", "RÉANIMATION GRATUITE", "REVIVIR GRATIS", "GRATIS WIEDERBELEBEN",
                    "RIANIMAZIONE GRATIS", "REVIVER GRÁTIS"),
    "DO YOU LIKE THE GAME?": ("like_game", "LE JEU TE PLAÎT ?", "¿TE GUSTA EL JUEGO?", "GEFÄLLT DIR DAS SPIEL?",
                              "TI PIACE IL GIOCO?", "GOSTAS DO JOGO?"),
    "RATE NOW": ("rate_now", "NOTER", "VALORAR", "BEWERTEN", "VOTA ORA", "AVALIAR"),
    "LATER": ("later", "PLUS TARD", "MÁS TARDE", "SPÄTER", "PIÙ TARDI", "MAIS TARDE"),
    "SHARE THE GAME": ("share_game", "PARTAGE LE JEU", "COMPARTE EL JUEGO", "TEILE DAS SPIEL",
                       "CONDIVIDI IL GIOCO", "PARTILHA O JOGO"),
    "Tell your friends and get 100 coins.": ("share_offer", "Parles-en à tes amis et gagne 100 pièces.",
                                             "Cuéntaselo a tus amigos y gana 100 monedas.",
                                             "Erzähl es deinen Freunden und erhalte 100 Münzen.",
                                             "Dillo ai tuoi amici e ricevi 100 monete.",
                                             "Conta aos teus amigos e ganha 100 moedas."),
    "SHARE +100": ("share_reward", "PARTAGER +100", "COMPARTIR +100", "TEILEN +100", "CONDIVIDI +100",
                   "PARTILHAR +100"),
    "+100 COINS": ("coins_100", "+100 PIÈCES", "+100 MONEDAS", "+100 MÜNZEN", "+100 MONETE", "+100 MOEDAS"),
    "REWARD DOUBLED!": ("reward_doubled", "RÉCOMPENSE DOUBLÉE !", "¡PREMIO DOBLADO!", "BELOHNUNG VERDOPPELT!",
                        "RICOMPENSA RADDOPPIATA!", "PRÉMIO DUPLICADO!"),
    "NO VIDEO AVAILABLE": ("no_video", "AUCUNE VIDÉO DISPONIBLE", "NO HAY VÍDEOS", "KEIN VIDEO VERFÜGBAR",
                           "NESSUN VIDEO DISPONIBILE", "SEM VÍDEO DISPONÍVEL"),
    "Please try again later.": ("try_later", "Réessaie plus tard.", "Inténtalo más tarde.",
                                "Bitte versuche es später noch einmal.", "Riprova più tardi.",
                                "Tenta novamente mais tarde."),
    # The start panel of the mission scene (data/scenes/assult_scene.json).
    "MISSION": ("mission", "MISSION", "MISIÓN", "MISSION", "MISSIONE", "MISSÃO"),
    "START": ("start", "COMMENCER", "EMPEZAR", "START", "INIZIA", "COMEÇAR"),
    # Its objective lines, filled in by mission_objective ({n}, {h}, {v}: counts).
    "Kill {n} soldiers": ("obj_soldiers", "Abats {n} soldats", "Abate a {n} soldados", "Schalte {n} Soldaten aus",
                          "Abbatti {n} soldati", "Abate {n} soldados"),
    "Stop every soldier who runs for the exit": ("obj_escapes", "Arrête tout soldat qui fuit vers la sortie",
                                                  "Detén a todo soldado que huya hacia la salida",
                                                  "Halte jeden Soldaten auf, der zum Ausgang flieht",
                                                  "Ferma ogni soldato che fugge verso l'uscita",
                                                  "Trava todo o soldado que fuja para a saída"),
    "Vehicles coming - helicopters: {h}, humvees: {v}": (
        "obj_vehicles", "Véhicules attendus - hélicoptères : {h}, humvees : {v}",
        "Vehículos en camino - helicópteros: {h}, humvees: {v}",
        "Fahrzeuge im Anmarsch - Hubschrauber: {h}, Humvees: {v}",
        "Veicoli in arrivo - elicotteri: {h}, humvee: {v}",
        "Veículos a caminho - helicópteros: {h}, humvees: {v}"),
}
# Texts the menu's terms already cover.
MENU_TERMS = {"BUY": "buy", "STORE": "store", "OK": "ok", "YES": "yes", "NO": "no", "LOADING...": "loading",
              "NOT ENOUGH COINS": "not_enough_coins", "ROCKETS": "rockets", "RATE US": "rate_us",
              # the menu's free-coins offer
              "FREE +100": "free_coins", "coins for watching the video": "coins_paid",
              "NO VIDEO READY - TRY AGAIN LATER": "no_video_ready", "SENSITIVITY": "sensitivity"}


def term_of(t):
    if t in TERMS:
        return TERMS[t][0]
    return MENU_TERMS.get(t)


def text(name, t, size, anchor=(0.5, 0.5), pos=(0, 0), box=(300, 60), color=WHITE,
         bold=False, align="middle_center", pivot=None, active=True):
    comps = [rect(anchor, pos, box, pivot),
             {"type": "Text", "text": t, "font_size": size, "bold": bold,
              "color": color, "alignment": align, "raycast_target": False}]
    if term_of(t):
        comps.append({"type": "Localize", "Term": term_of(t)})
    return obj(name, comps, active=active)


def icon(name, sprite, anchor=(0.5, 0.5), pos=(0, 0), size=(48, 48), color=WHITE):
    return obj(name, [rect(anchor, pos, size, pivot=(0.5, 0.5)),
                      {"type": "Image", "sprite": sprite, "color": color,
                       "preserve_aspect": True, "raycast_target": False}])


def call(op, arg=None, target="", component="InGameGUI"):
    c = {"target": {"ref": target} if target else {"tag": "ingamegui"},
         "component": component, "operation": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, label, on_click, anchor=(0.5, 0.5), pos=(0, 0), size=(220, 96),
           color=GREEN, font=34, children=None, active=True):
    kids = [text("label", label, font, box=size, bold=True)] if label else []
    kids += children or []
    return obj(name, [rect(anchor, pos, size),
                      {"type": "Image", "color": color},
                      {"type": "Button", "on_click": on_click}], kids, active)


def video_offer(path, name, label, pos, flags, also=(), size=(200, 96)):
    """A button that plays a rewarded video and pays by its flags."""
    b = button(name, label, [call("double_coins_pressed", target=path,
                                  component="reward_video_interface")] + list(also),
               pos=pos, size=size, color=BLUE, font=26)
    b["components"].append(dict({"type": "reward_video_interface"}, **flags))
    return b


def panel(name, size, color, children, pos=(0, 0), active=True, extra=None):
    comps = [rect((0.5, 0.5), pos, size), {"type": "Panel", "color": color}] + (extra or [])
    return obj(name, comps, children, active)


# Every dialog box pops in from 60 % of its size each time it shows, in about
# 0.4 s (also on the paused or frozen screens, where popup_scaling steps by frame).
POP_IN = {"type": "popup_scaling", "initial_scale_factor": 0.6, "final_scale_factor": 1, "speed": 2.5}


def dialog(name, size, children, active=False, extra=None, dim=True):
    """A centred box over a dimmed screen."""
    box = panel("box", size, OLIVE, children, extra=[POP_IN])
    comps = [fill(), {"type": "Panel", "color": DIM if dim else "#00000000"}] + (extra or [])
    return obj(name, comps, [box], active)


# Banners sit at the bottom centre (640 x 100 canvas units). The pause and
# failure panels show the network's or our own cross-promotion banner there,
# their boxes short enough to end above it on the shortest canvas (20:9, 679
# units high); the success panel, as tall as the screen, shows none.
def banner(dialog_obj, path, kind):
    dialog_obj["components"].append({"type": "BannerHandlerScript", "MyBannerOption": "ShowBanner",
                                     "MyBannerTypeToShow": kind, "banner_script": ref(path + "/custom_banner")})
    dialog_obj["children"].append({"prefab": "custom_banner", "name": "custom_banner"})
    return dialog_obj


def no_banner(dialog_obj):
    dialog_obj["components"].append({"type": "BannerHandlerScript", "MyBannerOption": "HideBanner"})
    return dialog_obj


def title(t, color=GOLD, y=-36, size=44):
    return text("title", t, size, anchor=(0.5, 1), pos=(0, y), box=(640, 64), color=color,
                bold=True, pivot=(0.5, 1))


def stat_row(name, label, value_name, y, value="0", sprite=None):
    kids = [text("caption", label, 28, anchor=(0, 0.5), pos=(24, 0), box=(330, 50),
                 align="middle_left", pivot=(0, 0.5), color="#d8d2bcff")]
    if sprite:
        kids.append(icon("icon", sprite, anchor=(1, 0.5), pos=(-150, 0), size=(40, 40)))
    kids.append(text(value_name, value, 36, anchor=(1, 0.5), pos=(-24, 0), box=(120, 50),
                     align="middle_right", pivot=(1, 0.5), bold=True))
    return obj(name, [rect((0.5, 1), (0, y), (560, 58), (0.5, 1)),
                      {"type": "Panel", "color": "#00000040", "raycast_target": False}], kids)


def stat_cell(name, label, value_name, x, value):
    """Half a results row: a caption over its value."""
    return obj(name, [rect((0.5, 0.5), (x, 0), (276, 58)),
                      {"type": "Panel", "color": "#00000040", "raycast_target": False}], [
        text("caption", label, 18, anchor=(0.5, 1), pos=(0, -2), box=(260, 24), color="#d8d2bcff",
             pivot=(0.5, 1)),
        text(value_name, value, 28, anchor=(0.5, 0), pos=(0, 2), box=(260, 34), bold=True, pivot=(0.5, 0))])


REVIVE_PRICE = 200  # coins, on the failure panel's REVIVE and the revive panel

# ------------------------------------------------------------------ HUD

def hud_status():
    health = obj("health", [rect((0, 1), (24, -20), (380, 64), (0, 1)),
                            {"type": "Panel", "color": "#00000080", "raycast_target": False}], [
        icon("heart", "hud_heart", anchor=(0, 0.5), pos=(34, 0), size=(42, 42), color="#e8453cff"),
        obj("bar_back", [rect((0, 0.5), (66, 0), (220, 24), (0, 0.5)),
                         {"type": "Panel", "color": "#3c1412ff", "raycast_target": False}]),
        obj("health_img", [rect((0, 0.5), (66, 0), (220, 24), (0, 0.5)),
                           {"type": "Image", "image_type": "filled", "fill_method": "horizontal",
                            "fill_amount": 1, "color": "#dd3b2bff", "raycast_target": False}]),
        text("health_value_count", "100", 34, anchor=(0, 0.5), pos=(300, 0), box=(72, 50),
             bold=True, align="middle_left", pivot=(0, 0.5))])
    armour = obj("armour_label", [rect((0, 1), (24, -92), (200, 52), (0, 1)),
                                  {"type": "Panel", "color": "#00000080", "raycast_target": False}], [
        icon("shield", "hud_shield", anchor=(0, 0.5), pos=(32, 0), size=(38, 38), color="#6fa8ffff"),
        text("armour_value_count", "0", 30, anchor=(0, 0.5), pos=(62, 0), box=(120, 46),
             bold=True, align="middle_left", pivot=(0, 0.5))], active=False)
    kills = obj("kills", [rect((0.5, 1), (0, -20), (230, 64), (0.5, 1)),
                          {"type": "Panel", "color": "#00000080", "raycast_target": False}], [
        icon("skull", "hud_skull", anchor=(0, 0.5), pos=(40, 0), size=(44, 44)),
        text("enemies_killed_count", "0", 38, anchor=(0, 0.5), pos=(76, 0), box=(130, 56),
             bold=True, align="middle_left", pivot=(0, 0.5))])
    pause = button("pause_btn", None, call("paused_btn_pressed"), anchor=(1, 1), pos=(-24, -20),
                   size=(96, 96), color="#00000088",
                   children=[icon("icon", "hud_pause", size=(56, 56))])
    escaping = obj("escapingText", [rect((0.5, 1), (0, -124), (640, 60), (0.5, 1)),
                                    {"type": "Panel", "color": "#b8322ad0", "raycast_target": False}], [
        text("label", "ENEMY ESCAPING - TAKE HIM DOWN!", 32, box=(640, 60), bold=True)],
        active=False)
    # The coins beside the rocket offer follow the stored coins (a video's
    # coins paid on the not-enough-coins panel show at once).
    coins = text("current_coins_are", "0", 32, pos=(0, -20), box=(120, 44), bold=True,
                 align="middle_left", pivot=(0, 0.5))
    coins["components"].append({"type": "show_values", "fields": {"type": 0},
                                "text": ref("hud_status/out_of_rockets/box/current_coins_are")})
    out_of_rockets = dialog("out_of_rockets", (560, 340), [
        title("OUT OF ROCKETS", y=-28, size=40),
        text("offer", "3 rockets for 750 coins", 28, pos=(0, 40), box=(500, 44)),
        icon("coin", "hud_coin", pos=(-60, -20), size=(40, 40)),
        coins,
        button("buy_btn", "BUY", call("rocket_kit_pressed"), anchor=(0.5, 0), pos=(-130, 28),
               size=(220, 90)),
        button("close_btn", "CLOSE", call("disbale_out_of_rocket"), anchor=(0.5, 0),
               pos=(130, 28), size=(220, 90), color=GREY)], dim=False)
    # Shown by the gun at every head shot; hides itself after a second.
    blip = obj("head_shot_blip", [rect((0.5, 0.5), (0, 120), (420, 70)),
                                  {"type": "diable_after", "disable_after": 1.0}], [
        text("label", "HEADSHOT!", 50, box=(420, 70), bold=True, color="#ffd040ff")], active=False)
    scraths = obj("scrath_panel", [fill(), {"type": "Panel", "color": "#5a0000a0",
                                            "raycast_target": False}], active=False)
    return obj("hud_status", [fill()],
               [scraths, safe(health), safe(armour), kills, escaping, blip, safe(pause),
                out_of_rockets])


def item_button(name, sprite, tint, op, count_name, y):
    return button(name, None, call(op), anchor=(0, 0.5), pos=(24, y), size=(112, 112),
                  color="#00000088", children=[
                      icon("icon", sprite, size=(64, 64), color=tint),
                      text(count_name, "0", 28, anchor=(1, 0), pos=(-8, 6), box=(60, 36),
                           bold=True, align="lower_right", pivot=(1, 0))])


def hud_items():
    # Beside the pause button, clear of the zoom dial below it on every shape.
    rockets = obj("rocket_count_left", [rect((1, 1), (-136, -38), (240, 60), (1, 1)),
                                        {"type": "Panel", "color": "#00000080", "raycast_target": False}], [
        icon("rocket", "hud_rocket", anchor=(0, 0.5), pos=(34, 0), size=(44, 44), color=GOLD),
        text("rocket_count", "0", 34, anchor=(0, 0.5), pos=(64, 0), box=(52, 50), bold=True,
             align="middle_left", pivot=(0, 0.5)),
        text("label", "ROCKETS", 18, anchor=(0, 0.5), pos=(118, 0), box=(116, 50), bold=True,
             align="middle_left", pivot=(0, 0.5))], active=False)
    slow_timer = obj("SlowTimerImage", [rect((0.5, 0.5), (0, 0), (104, 104)),
                                        {"type": "Image", "sprite": "hud_ring", "image_type": "filled",
                                         "fill_method": "radial_360", "fill_origin": 2,
                                         "fill_amount": 1, "color": "#7fe07fff",
                                         "raycast_target": False}], active=False)
    # Spaced to clear the crouch button on the shortest canvas (19.5:9).
    # An hourglass (tools/make_item_icons.py): the kit slows the soldiers.
    medic = item_button("medic_btn", "hud_hourglass", "#5fd35fff", "medi_kit_pressed", "medi_kit_count", -30)
    medic["children"][0]["components"][0].update({"anchored_position": [0, -14], "size": [48, 48]})
    medic["children"].append(slow_timer)
    # It slows the soldiers (it does not heal): the button says so.
    medic["children"].append(text("does", "SLOWS SOLDIERS", 15, anchor=(0.5, 1), pos=(0, -2), box=(108, 36),
                                  bold=True, pivot=(0.5, 1)))
    return obj("hud_items", [fill()], [safe(c) for c in [
        item_button("air_strike_btn", "hud_airstrike", "#ff9a3cff", "air_strike_pressed",
                    "air_strike_count", 150),
        medic,
        button("crouch_btn", None, call("Duck_Pressed"), anchor=(0, 0), pos=(24, 24),
               size=(112, 112), color="#00000088",
               children=[icon("icon", "hud_crouch", size=(60, 60))]),
        rockets]])


# ------------------------------------------------------------------ pause and small screens

def sensitivity_row(path, pos):
    """The look sensitivity slider (the menu's setting): it shows half the
    stored "sen_value" and the look follows it as it moves."""
    s = path + "/slider"
    slider = obj("slider", [rect((1, 0.5), (-24, 0), (226, 36), pivot=(1, 0.5)),
                            {"type": "Image", "color": "#00000088"},
                            {"type": "Slider", "value": 0.5, "fill_rect": ref(s + "/fill"),
                             "handle_rect": ref(s + "/handle"),
                             "on_value_changed": call("on_slider_change", target=s,
                                                      component="sensitivity_value")},
                            {"type": "sensitivity_value", "slider": ref(s)}], [
        obj("fill", [rect((0, 0), (0, 0), (0, 0), pivot=(0, 0.5), anchor_max=(0, 1)),
                     {"type": "Image", "color": GOLD, "raycast_target": False}]),
        obj("handle", [rect((0.5, 0.5), (0, 0), (30, 58)),
                       {"type": "Image", "color": "#f2ead2ff", "raycast_target": False}])])
    return obj("sensitivity", [rect((0.5, 0.5), pos, (500, 70))], [
        text("name", "SENSITIVITY", 24, anchor=(0, 0.5), pos=(20, 0), box=(230, 60), bold=True,
             align="middle_left", pivot=(0, 0.5)),
        slider])


def screens_canvas():
    pause = dialog("pause_panel", (560, 480), [
        title("PAUSED"),
        button("resume_btn", "RESUME", call("resume_pressed"), pos=(0, 78), size=(400, 100),
               font=40),
        button("restart_btn", "RESTART", call("restart_btn_pressed"), pos=(-102, -50),
               size=(196, 90), color=GREY, font=30),
        button("home_btn", "HOME", call("home_btn_pressed"), pos=(102, -50), size=(196, 90),
               color=GREY, font=30),
        sensitivity_row("mission_screens/pause_panel/box/sensitivity", (0, -166))])
    banner(pause, "mission_screens/pause_panel", "PauseBanner")
    loading = obj("loading_panel", [fill(), {"type": "Panel", "color": "#101410ff"}], [
        text("label", "LOADING...", 48, box=(600, 80), bold=True, color=GOLD)], active=False)
    # The item store shows it when a pack is too dear and names itself as the
    # panel to return to (not_enough_coins); OK closes it and reopens the store.
    # A video watched to the end pays 100 coins there (the menu's offer); the
    # offer hides while no video is ready and the note under it shows through.
    N = "mission_screens/not_enough_panel/box/"
    coins = text("coins_value", "0", 32, pos=(0, 112), box=(120, 44), bold=True,
                 align="middle_left", pivot=(0, 0.5))
    coins["components"].append({"type": "show_values", "fields": {"type": 0},
                                "text": ref(N + "coins_value")})
    no_video = obj("no_video", [rect((0.5, 0.5), (0, -40), (440, 90)),
                                {"type": "Image", "color": "#00000055", "raycast_target": False}], [
        text("label", "NO VIDEO READY - TRY AGAIN LATER", 22, box=(440, 90), color="#d8d2bcff")])
    paid = panel("paid", (600, 460), "#1d2618ff", [  # opaque: covers the offer
        icon("coin", "hud_coin", pos=(0, 110), size=(64, 64)),
        text("amount", "100", 72, pos=(0, 30), box=(400, 90), bold=True, color=GOLD),
        text("text", "coins for watching the video", 26, pos=(0, -40), box=(560, 40)),
        button("close_btn", "OK", [call("panel_close_button", target=N + "free_coins_btn",
                                        component="reward_video_interface")],
               anchor=(0.5, 0), pos=(0, 30), size=(240, 90))], active=False)
    not_enough = dialog("not_enough_panel", (600, 460), [
        title("NOT ENOUGH COINS", color="#ff7a6aff", size=40),
        icon("coin", "hud_coin", pos=(-30, 112), size=(40, 40)),
        coins,
        text("hint", "Win missions to earn more coins.", 28, pos=(0, 56), box=(540, 64)),
        no_video,
        video_offer(N + "free_coins_btn", "free_coins_btn", "FREE +100", (0, -40),
                    {"is_any_panel_to_enable": True, "how_much_coins_to_give": 100,
                     "panel_to_enable_for_reward": ref(N + "paid"),
                     "coins_text": ref(N + "paid/amount")}, size=(440, 90)),
        button("ok_btn", "OK", [call("close_not_enough_panel"),
                                call("ok_pressed", target="mission_screens/not_enough_panel",
                                     component="not_enough_coins")],
               anchor=(0.5, 0), pos=(0, 30), size=(240, 90)),
        paid],
        extra=[{"type": "not_enough_coins"}])
    return obj("mission_screens", [{"type": "Canvas", "sort_order": 20}],
               [pause, loading, not_enough])


# ------------------------------------------------------------------ results

def results_canvas():
    stars = obj("stars", [rect((0.5, 1), (0, -104), (300, 70), (0.5, 1))], [
        icon("s1", "hud_star", pos=(-90, -6), size=(60, 60), color=GOLD),
        icon("s2", "hud_star", pos=(0, 4), size=(76, 76), color=GOLD),
        icon("s3", "hud_star", pos=(90, -6), size=(60, 60), color=GOLD)], )
    stars["active"] = False  # shown by the entrance
    # Fits the shortest canvas (20:9 shows 679 units of height).
    success = dialog("level_success_panel", (720, 676), [
        title("MISSION COMPLETE"),
        stars,
        stat_row("kills_row", "ENEMIES KILLED", "game_end_enimies_killed_count", -186),
        stat_row("headshot_row", "HEAD SHOTS", "game_end_headshot_count", -246),
        stat_row("reward_row", "REWARD", "game_end_total_coins", -306, sprite="hud_coin"),
        stat_row("total_row", "TOTAL COINS", "coins_value", -366),
        # Time played and the share of shots that hit an enemy, side by side.
        obj("play_row", [rect((0.5, 1), (0, -426), (560, 58), (0.5, 1))], [
            stat_cell("time", "MISSION TIME", "game_end_time", -142, "0:00"),
            stat_cell("accuracy", "ACCURACY", "game_end_accuracy", 142, "0 %")]),
        button("home_btn", "HOME", call("home_btn_pressed"), anchor=(0.5, 0), pos=(-230, 30),
               size=(180, 96), color=GREY, font=30),
        button("restart_btn", "RESTART", call("restart_btn_pressed"), anchor=(0.5, 0),
               pos=(-30, 30), size=(200, 96), color=GREY, font=30),
        button("next_btn", "NEXT", call("next_button_pressed"), anchor=(0.5, 0), pos=(200, 30),
               size=(240, 96), font=40)])
    R_TOTAL = "mission_results/level_success_panel/box/total_row/coins_value"
    box = success["children"][0]
    # The total-coins row shows the stored coins, refreshed when the panel opens.
    total_value = box["children"][5]["children"][1]
    total_value["components"].append({"type": "show_values", "fields": {"type": 0}, "text": ref(R_TOTAL)})
    success["components"] += [
        {"type": "level_complete_analytics"},
        {"type": "AudioSource", "clip": "buy", "volume": 0.8},
        {"type": "Success_animator", "anim": [], "disable": [],
         "level_obj": ref("mission_results/level_success_panel/box/stars")}]

    fail = dialog("level_fail_panel", (720, 480), [
        title("MISSION FAILED", color="#ff6a5aff"),
        # Why: set by the mission (lost_killed or lost_escaped).
        text("reason", "You were killed.", 30, anchor=(0.5, 1), pos=(0, -104), box=(620, 40),
             bold=True, pivot=(0.5, 1)),
        text("hint", "A lost mission pays no coins.", 24, anchor=(0.5, 1), pos=(0, -148),
             box=(600, 36), color="#d8d2bcff", pivot=(0.5, 1)),
        # The revive's price, as the revive panel asks it.
        button("revive_btn", None, call("open_respwan_panel"), pos=(0, -10), size=(360, 96),
               color=BLUE, children=[
                   text("label", "REVIVE", 26, anchor=(0, 0.5), pos=(16, 0), box=(226, 60), bold=True,
                        align="middle_left", pivot=(0, 0.5)),
                   icon("coin", "hud_coin", anchor=(1, 0.5), pos=(-96, 0), size=(34, 34)),
                   text("price", str(REVIVE_PRICE), 32, anchor=(1, 0.5), pos=(-16, 0), box=(72, 60),
                        bold=True, align="middle_right", pivot=(1, 0.5))]),
        button("home_btn", "HOME", call("home_btn_pressed"), anchor=(0.5, 0), pos=(-230, 30),
               size=(180, 96), color=GREY, font=30),
        button("store_btn", "STORE", call("buy_button_pressed"), anchor=(0.5, 0), pos=(-30, 30),
               size=(200, 96), color=GREY, font=30),
        button("restart_btn", "RETRY", call("restart_btn_pressed"), anchor=(0.5, 0),
               pos=(200, 30), size=(240, 96), font=38)])
    fail["components"].append({"type": "Level_Fail_Analytics"})
    banner(fail, "mission_results/level_fail_panel", "LevelEndBanner")
    no_banner(success)
    # A mission lost with the scope up: the main view comes back behind the
    # panel (the scene names its camera in MainCam).
    fail["components"].append({"type": "OnFailMainCam"})
    # Rewarded-video offers (src/ads/reward_video_interface.h): the success
    # panel's doubled reward and the revive panel's free revive.
    R = "mission_results/"
    # The offers sit inside their boxes, in a row of their own (hidden while no video is ready).
    box["children"].append(video_offer(R + "level_success_panel/box/double_btn", "double_btn",
                                       "WATCH VIDEO  x2", (0, -178), {"is_double_coins": True},
                                       size=(440, 60)))
    price_path = "mission_results/level_respwan_panel/box/pay_btn/price"
    respwan = dialog("level_respwan_panel", (600, 620), [
        title("REVIVE?"),
        obj("ring_back", [rect((0.5, 0.5), (0, 130), (150, 150)),
                          {"type": "Image", "sprite": "hud_ring", "color": "#ffffff30",
                           "raycast_target": False}]),
        obj("respwan_image_fill", [rect((0.5, 0.5), (0, 130), (150, 150)),
                                   {"type": "Image", "sprite": "hud_ring", "image_type": "filled",
                                    "fill_method": "radial_360", "fill_origin": 2,
                                    "fill_amount": 0, "color": "#ff6a5aff",
                                    "raycast_target": False}]),
        icon("heart", "hud_heart", pos=(0, 130), size=(72, 72), color="#e8453cff"),
        button("pay_btn", None, call("respwan_button_pressed", {"ref": price_path}),
               anchor=(0.5, 0), pos=(0, 252), size=(360, 96), color=GREEN, children=[
                   icon("coin", "hud_coin", anchor=(0, 0.5), pos=(100, 0), size=(48, 48)),
                   text("price", str(REVIVE_PRICE), 40, anchor=(0, 0.5), pos=(140, 0), box=(140, 60),
                        bold=True, align="middle_left", pivot=(0, 0.5))]),
        button("no_btn", "NO THANKS", call("open_fail_panel"), anchor=(0.5, 0), pos=(0, 24),
               size=(360, 88), color=GREY, font=30)])
    respwan["children"][0]["children"].append(
        video_offer(R + "level_respwan_panel/box/video_btn", "video_btn", "FREE REVIVE",
                    (0, -118), {"is_revive": True}, [call("watch_an_ad")], size=(360, 96)))
    rate_check = dialog("rate_us_check", (600, 320), [
        title("DO YOU LIKE THE GAME?", size=38),
        button("yes_btn", "YES", call("yes_or_no", 1), anchor=(0.5, 0), pos=(-140, 40),
               size=(240, 96)),
        button("no_btn", "NO", call("yes_or_no", 0), anchor=(0.5, 0), pos=(140, 40),
               size=(240, 96), color=GREY)])
    rate = dialog("rate_us_panel", (600, 360), [
        title("RATE US", size=40),
        obj("stars", [rect((0.5, 0.5), (0, 40), (400, 70))], [
            icon("s%d" % i, "hud_star", pos=(-140 + 70 * i, 0), size=(58, 58), color=GOLD)
            for i in range(5)]),
        button("rate_btn", "RATE NOW", call("rate_us_pressed"), anchor=(0.5, 0), pos=(-140, 36),
               size=(240, 96), font=30),
        button("later_btn", "LATER", call("set_active", False, "mission_results/rate_us_panel",
                                          "SceneObject"),
               anchor=(0.5, 0), pos=(140, 36), size=(240, 96), color=GREY, font=30)])
    share = dialog("share_us_panel", (600, 340), [
        title("SHARE THE GAME", size=40),
        text("offer", "Tell your friends and get 100 coins.", 26, pos=(0, 30), box=(560, 70)),
        button("share_btn", "SHARE +100", call("share_game"), anchor=(0.5, 0), pos=(-140, 36),
               size=(260, 96), color=BLUE, font=30),
        button("close_btn", "CLOSE", call("share_close_btn"), anchor=(0.5, 0), pos=(150, 36),
               size=(220, 96), color=GREY, font=30)])
    shared = dialog("share_added_coins", (520, 280), [
        title("+100 COINS", size=44),
        button("ok_btn", "OK", call("ok_pressed_share_added_coins"), anchor=(0.5, 0),
               pos=(0, 36), size=(240, 96))])
    doubled = dialog("doubled_panel", (520, 320), [
        title("REWARD DOUBLED!", size=40),
        icon("coin", "hud_coin", pos=(-70, 20), size=(52, 52)),
        text("double_coins_text", "0", 44, pos=(-30, 20), box=(200, 64), bold=True,
             align="middle_left", pivot=(0, 0.5)),
        button("ok_btn", "OK", call("ok_pressed_doubled"), anchor=(0.5, 0), pos=(0, 30),
               size=(240, 96))])
    no_ad = dialog("ad_not_available_panel", (560, 300), [
        title("NO VIDEO AVAILABLE", size=36),
        text("hint", "Please try again later.", 26, pos=(0, 20), box=(500, 44)),
        button("ok_btn", "OK", call("ok_pressed_ad_not_avalable"), anchor=(0.5, 0), pos=(0, 30),
               size=(240, 96))])
    return obj("mission_results", [{"type": "Canvas", "sort_order": 15},
                                   {"type": "level_Start_analytics"}],
               [success, fail, respwan, rate_check, rate, share, shared, doubled, no_ad])


def scene_fields():
    """InGameGUI's fields as the mission scene sets them (paths of the instances)."""
    R = "mission_results/"
    S = "mission_screens/"
    H = "hud_canvas/hud_status/"
    I = "hud_canvas/ingame_penel/hud_items/"
    return {
        "pause_panel": ref(S + "pause_panel"),
        "not_enough_panel": ref(S + "not_enough_panel"),
        "loading_obj": ref(S + "loading_panel"),
        "out_of_rockets": ref(H + "out_of_rockets"),
        "armour_label": ref(H + "armour_label"),
        "escapingText": ref(H + "escapingText"),
        "scrath_panel": ref(H + "scrath_panel"),
        "enemies_killed_count": ref(H + "kills/enemies_killed_count"),
        "health_value_count": ref(H + "health/health_value_count"),
        "armour_value_count": ref(H + "armour_label/armour_value_count"),
        "current_coins_are": ref(H + "out_of_rockets/box/current_coins_are"),
        "health_img": ref(H + "health/health_img"),
        "rocket_count_left": ref(I + "rocket_count_left"),
        "SlowTimerImage": ref(I + "medic_btn/SlowTimerImage"),
        "slowMotion_btn": ref(I + "medic_btn"),
        "air_strike_count": ref(I + "air_strike_btn/air_strike_count"),
        "medi_kit_count": ref(I + "medic_btn/medi_kit_count"),
        "rocket_count": ref(I + "rocket_count_left/rocket_count"),
        "level_success_panel": ref(R + "level_success_panel"),
        "level_fail_panel": ref(R + "level_fail_panel"),
        "level_respwan_panel": ref(R + "level_respwan_panel"),
        "rate_us_check": ref(R + "rate_us_check"),
        "rate_us_panel": ref(R + "rate_us_panel"),
        "share_us_panel": ref(R + "share_us_panel"),
        "share_added_coins": ref(R + "share_added_coins"),
        "doubled_panel": ref(R + "doubled_panel"),
        "ad_not_available_panel": ref(R + "ad_not_available_panel"),
        "game_end_total_coins": ref(R + "level_success_panel/box/reward_row/game_end_total_coins"),
        "game_end_enimies_killed_count":
            ref(R + "level_success_panel/box/kills_row/game_end_enimies_killed_count"),
        "game_end_headshot_count":
            ref(R + "level_success_panel/box/headshot_row/game_end_headshot_count"),
        "game_end_time": ref(R + "level_success_panel/box/play_row/time/game_end_time"),
        "game_end_accuracy": ref(R + "level_success_panel/box/play_row/accuracy/game_end_accuracy"),
        "fail_reason": ref(R + "level_fail_panel/box/reason"),
        "double_coins_text": ref(R + "doubled_panel/box/double_coins_text"),
        "respwan_image_fill": ref(R + "level_respwan_panel/box/respwan_image_fill"),
    }


HEADERS = {
    "hud_status": "The HUD's status: health and armour, kills, pause, the escape warning and the\n"
                  "// out-of-rockets offer. Placed under the mission scene's hud_canvas.",
    "hud_items": "The item buttons: air strike, medic kit (with its slow-motion timer), crouch, and\n"
                 "// the rocket count. Placed under the mission scene's in-mission panel.",
    "mission_screens": "Pause, not-enough-coins and loading screens of the mission scene.",
    "mission_results": "The mission's result screens: success, failure, revive, rate, share, doubled\n"
                       "// reward and no video.",
}


def write_prefab(root):
    out = os.path.join(os.path.dirname(__file__), "..", "data", "prefabs", root["name"] + ".json")
    with open(out, "w") as f:
        f.write("// " + HEADERS[root["name"]] + "\n")
        f.write("// Buttons call InGameGUI on the object tagged \"ingamegui\". Written by\n")
        f.write("// tools/gen_mission_gui.py; plain scene data, safe to edit by hand.\n")
        json.dump({"objects": [root]}, f, indent=1)
        f.write("\n")


def main():
    for root in (hud_status(), hud_items(), screens_canvas(), results_canvas()):
        write_prefab(root)
    if "--fields" in sys.argv:
        print(json.dumps(scene_fields(), indent=1))


if __name__ == "__main__":
    main()
